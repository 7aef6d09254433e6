#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/Developer/ToolDefinition.hpp"
#include "platform/ProcessTable/ProcessTable.hpp"

// The Cursor editor keeps a data folder per project namespace in
// "~/.cursor/projects", named by a slug of the project's path. Temporary
// workspaces and empty windows leave namespaces behind that nothing opens
// again: this policy finds them, proves from three live sources that none is
// in use, and answers the deletion gate for paths below that folder.
// Stateless; every call reads the file system and the process table afresh.
namespace vorlo::CursorAgentLeftoverScanPolicy {

inline constexpr std::string_view cursorBundleIdentifier = "com.todesktop.230313mzl4w4u92";
// The editor's support folder below the home folder.
inline constexpr std::string_view editorSupportFolder = "Library/Application Support/Cursor";

enum class SnapshotStatus { available, unavailable };

struct LiveContext {
    bool cursorIsRunning = false;
    // Standardized folders of the editor's open and backed-up workspaces.
    std::set<std::string> openWorkspacePaths;
    // Backup folder names of the editor's empty windows.
    std::set<std::string> emptyWindowBackupIDs;
    // Standardized working directories of the editor's processes.
    std::set<std::string> processWorkingDirectories;
    SnapshotStatus cursorProcessSnapshot = SnapshotStatus::unavailable;
    SnapshotStatus windowsSnapshot = SnapshotStatus::unavailable;
    // The user's temporary folder, standardized.
    std::string temporaryDirectory;
    // "/private/tmp".
    std::string systemTemporaryDirectory = "/private/tmp";

    static LiveContext current(const std::string& home,
                               const ProcessTable& table = ProcessTable::live());

    friend bool operator==(const LiveContext&, const LiveContext&) = default;
};

struct OpenWindows {
    SnapshotStatus status = SnapshotStatus::unavailable;
    std::set<std::string> folders;
    std::set<std::string> emptyWindowIDs;
};

// The editor's saved window state ("User/globalStorage/storage.json" in the
// support folder). A missing, unreadable or malformed file is `unavailable`.
OpenWindows readOpenWindows(const std::string& supportFolder);

// Whether a running application has the editor's bundle identifier.
bool isCursorRunning();

// The namespaces to offer (standardized paths).
std::vector<std::string> unusedJunkProjectNamespaces(const std::string& home,
                                                     const LiveContext& live);
bool isJunkProjectSlug(std::string_view slug);
// At least ten characters, every one a decimal digit of any script.
bool isNumericProjectSlug(std::string_view slug);
bool isLiveJunkProject(std::string_view slug, const LiveContext& live);
// "/Users/ann/my_app" gives "Users-ann-my-app".
std::string encodedProjectSlug(std::string_view path);
// The temporary workspace folder a slug names, or nothing.
std::optional<std::string> resolvedTemporaryWorkspace(std::string_view slug,
                                                      const LiveContext& live);

// The deletion gate's allow-list step (standardized path and home path): a
// junk namespace directly below "~/.cursor/projects", no link on the way, and
// for a numeric slug only while the window state can rule out an open empty
// window.
bool isWhitelistedPath(const std::string& path, const std::string& home);
// The path lies below "~/.cursor/projects/".
bool looksLikeCursorLeftoverPath(const std::string& path, const std::string& home);

// The developer scan's two agent-leftover rows, "Orphaned Git Worktrees" and
// "Cursor Agent Leftovers", each present only when it has paths. The scan asks
// for them only with full disk access.
std::vector<ToolDefinition> agentLeftoverDefinitions(
    const std::string& home, const ProcessTable& table = ProcessTable::live());

}  // namespace vorlo::CursorAgentLeftoverScanPolicy

// The working directories of the Cursor editor's own processes.
namespace vorlo::CursorProcessWorkingDirectories {

struct Snapshot {
    CursorAgentLeftoverScanPolicy::SnapshotStatus status =
        CursorAgentLeftoverScanPolicy::SnapshotStatus::unavailable;
    std::set<std::string> directories;
};

// `unavailable` when the process list cannot be read, or when the editor runs
// but none of its processes, or none of their working directories, is found.
Snapshot snapshot(const ProcessTable& table = ProcessTable::live());

}  // namespace vorlo::CursorProcessWorkingDirectories
