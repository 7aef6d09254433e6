#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Developer/ToolDefinition.hpp"
#include "core/Safety/ScanAccess.hpp"

// VS Code and Cursor keep one storage folder per opened workspace; its
// "workspace.json" names the project. When the project is gone the entry
// stays: this policy finds the entries whose project is confirmed missing and
// tells the deletion gate which paths are such entries. Stateless.
namespace vorlo::EditorWorkspaceStoragePolicy {

struct RelativeRoot {
    std::string editor;
    // Below the home folder.
    std::string relative;
};

// VS Code, then Cursor.
const std::vector<RelativeRoot>& relativeRoots();

// The home path, "/" and each relative root, in table order.
std::vector<std::string> roots(const std::string& home);

// The deletion gate's allow-list step: a direct, non-empty entry of one of
// the roots (standardized path and home path).
bool isEntryPath(const std::string& path, const std::string& home);

// The project an entry's "workspace.json" names ("folder", else "workspace"),
// as a path; nothing for a missing or malformed file or a non-file URI.
std::optional<std::string> projectURL(const std::string& entry);

// The project is confirmed gone: its status fails with ENOENT or ENOTDIR (a
// dangling link exists; a permission error proves nothing).
bool isConfirmedMissing(const std::string& path);

bool isOrphaned(const std::string& entry, ScanAccess access, const std::string& home);

// The orphaned entries of one root, standardized, in listing order.
std::vector<std::string> orphanedEntries(const std::string& root, ScanAccess access,
                                         const std::string& home);

// One row per editor with orphaned entries ("VS Code Old Workspace Data",
// "Cursor Old Workspace Data"), in table order.
std::vector<ToolDefinition> definitions(const std::string& home, ScanAccess access);

}  // namespace vorlo::EditorWorkspaceStoragePolicy
