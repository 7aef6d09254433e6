#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ProcessTable/ProcessTable.hpp"

// The git worktrees coding agents check out into folders of their own: which
// of them are orphaned and unused (offered at scan time), and whether a path
// may pass the deletion gate and go to the Trash now. Stateless; every call
// reads the file system afresh. Paths are standardized path texts.
namespace vorlo::AgentWorktreeScanPolicy {

// The worktree folders relative to the home folder, in order; the first
// matching row decides.
const std::vector<std::string>& homeRoots();

// What is in use at the moment of the scan.
struct LiveContext {
    // The standardized working directories of all running processes; nothing
    // when the process table cannot be read.
    std::optional<std::set<std::string>> processWorkingDirectories;
    // The standardized folders open in the Cursor editor's windows.
    std::set<std::string> openWorkspacePaths;

    // The process table's working directories and the editor's open folders
    // (an unreadable window state gives none).
    static LiveContext current(const std::string& home,
                               const ProcessTable& table = ProcessTable::live());
};

// The deletion gate's allow-list step: a worktree folder one or two levels
// below a home root, no hidden piece, no link on the way, holding ".git".
bool isWhitelistedHomeRootPath(const std::string& path, const std::string& home);
// The gate's last allow-list step: a direct child of a project's
// ".claude/worktrees" (judged by the last such fragment), no link on the way,
// whose ".git" is a regular file.
bool isWhitelistedProjectWorktreePath(const std::string& path, const std::string& home);
// The shape of an agent worktree folder; no file is looked at.
bool looksLikeAgentWorktreePath(const std::string& path, const std::string& home);
// Allowed by one of the two whitelists and `orphaned` at this moment. The
// deletion engine moves an agent worktree only when this holds.
bool passesImmediateTrashBoundary(const std::string& path, const std::string& home);

// The agent's projects inside the home folder, from ".claude.json", sorted.
std::vector<std::string> claudeCodeProjects(const std::string& home);
// Every worktree folder found in the allowed places: the home roots' leaves,
// then each project's worktrees. Repeats are kept.
std::vector<std::string> candidates(const std::string& home,
                                    const std::vector<std::string>& claudeProjects);
// The candidates to offer: orphaned and not live. Nothing at all while the
// process table cannot be read.
std::vector<std::string> orphanedWorktrees(const std::string& home,
                                           const std::vector<std::string>& claudeProjects,
                                           const LiveContext& live);
// In use, or use cannot be ruled out.
bool isLive(const std::string& candidate, const LiveContext& live);
// A git operation holds a lock in the candidate's git folder.
bool hasGitLock(const std::string& candidate);
// The folder's subfolders (not hidden, not links) that hold ".git".
std::vector<std::string> directChildrenWithGit(const std::string& folder);
// For each subfolder: its children with ".git" when it has any, else itself
// when it holds ".git".
std::vector<std::string> twoLevelLeaves(const std::string& folder);
// The folder holds an entry named ".git" (a file or a folder).
bool hasGitMarker(const std::string& folder);

}  // namespace vorlo::AgentWorktreeScanPolicy
