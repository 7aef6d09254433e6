/*
 * Finds git worktrees left behind by coding agents and decides, one path at a time, whether such a
 * folder may go to the Trash. A scan runs from candidates through the registration state to
 * isLive, with a LiveContext gathered beforehand as the picture of what is in use. The deletion
 * side trusts no scan result: passesImmediateTrashBoundary judges the path's place and its
 * registration again from disk. Where use cannot be determined because the process table is
 * unreadable, the answer is to keep the folder.
 */
#include "core/Developer/AgentWorktreeScanPolicy.hpp"

#include <sys/stat.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/Developer/CursorAgentLeftoverScanPolicy.hpp"
#include "core/Developer/GitRepositoryFinder.hpp"
#include "core/Developer/GitWorktreeRegistration.hpp"
#include "core/Utilities/DirectoryListing.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/ProcessWorkingDirectories.hpp"
#include "platform/FileSystem/BoundedFile.hpp"
#include "platform/FileSystem/BoundedJSON.hpp"
#include "platform/FileSystem/FileExistence.hpp"

namespace vorlo::AgentWorktreeScanPolicy {

namespace {

// ~/.claude.json keeps every project's settings and recent prompts: a few
// MiB after long use, far below this.
constexpr std::size_t maxClaudeSettingsBytes = 64u << 20;

// The same folder in two forms: with outer slashes for searching inside absolute paths, and
// without them for joining to a project folder.
constexpr std::string_view projectFragment = "/.claude/worktrees/";
constexpr std::string_view projectWorktreeFolder = ".claude/worktrees";

std::vector<std::string> splitDroppingEmpty(std::string_view text) {
    std::vector<std::string> pieces;
    for (auto& piece : PathText::componentsKeepingEmpty(text)) {
        if (!piece.empty()) {
            pieces.push_back(std::move(piece));
        }
    }
    return pieces;
}

// The folder's subfolders, not hidden and not links, sorted by path.
std::vector<std::string> subdirectories(const std::string& folder) {
    std::vector<std::string> out;
    auto names = directoryEntryNames(folder);
    if (!names) {
        return out;
    }
    for (const auto& name : *names) {
        if (name.empty() || name[0] == '.') {
            continue;
        }
        const std::string child = folder + "/" + name;
        struct stat st {};
        // lstat describes a link itself rather than its target, so a link to a folder fails
        // S_ISDIR and the walk never leaves the folder through it.
        if (::lstat(child.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            continue;
        }
        out.push_back(child);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The text after the last "/.claude/worktrees/", or nothing.
std::optional<std::string> afterLastProjectFragment(const std::string& path) {
    // Searching from the end makes the innermost worktree folder count:
    // "/p/.claude/worktrees/a/.claude/worktrees/b" yields "b", not "a/.claude/worktrees/b".
    auto at = path.rfind(projectFragment);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    return path.substr(at + projectFragment.size());
}

// "~" expanded against `home`, ".", ".." and repeated slashes folded. Nothing
// for a relative path.
std::optional<std::string> standardizedAgentPath(const std::string& text, const std::string& home) {
    std::string path = text;
    if (path == "~") {
        // Only a bare "~" or a leading "~/" is expanded. A form such as "~name/x" stays as it is
        // and is then refused as relative.
        path = home;
    } else if (path.rfind("~/", 0) == 0) {
        path = home + path.substr(1);
    }
    if (path.empty() || path[0] != '/') {
        return std::nullopt;
    }
    return PathContainment::standardized(path);
}

}  // namespace

const std::vector<std::string>& homeRoots() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<std::string> roots = {".cursor/worktrees", ".codex/worktrees",
                                                   "conductor/workspaces", ".t3/worktrees"};
    return roots;
}

LiveContext LiveContext::current(const std::string& home, const ProcessTable& table) {
    LiveContext live;
    // Absent and empty mean different things here. An absent set makes isLive answer true for each
    // candidate, while an empty one merely matches nothing.
    live.processWorkingDirectories = ProcessWorkingDirectories::allDirectoriesIfReadable(table);
    auto windows = CursorAgentLeftoverScanPolicy::readOpenWindows(
        home + "/" + std::string(CursorAgentLeftoverScanPolicy::editorSupportFolder));
    live.openWorkspacePaths = std::move(windows.folders);
    return live;
}

// Expects both paths standardized already, since they are compared as given;
// passesImmediateTrashBoundary does that before calling.
bool isWhitelistedHomeRootPath(const std::string& path, const std::string& home) {
    for (const auto& row : homeRoots()) {
        const std::string root = home + "/" + row;
        if (!PathContainment::isInside(path, root)) {
            continue;
        }
        // Cutting one past the root's length drops the slash as well. This relies on isInside
        // refusing the root itself, because substr throws when the start lies beyond the end.
        auto pieces =
            PathText::componentsKeepingEmpty(std::string_view(path).substr(root.size() + 1));
        // Under ".cursor/worktrees", "repo" and "repo/abc" have one and two pieces and go on;
        // "repo/abc/src" has three and is refused, so a folder inside a worktree cannot pass as
        // one.
        if (pieces.empty() || pieces.size() > 2) {
            return false;
        }
        for (const auto& piece : pieces) {
            if (piece.empty() || piece[0] == '.') {
                return false;
            }
        }
        if (PathContainment::containsSymlinkComponent(path, home) ||
            PathContainment::containsSymlinkComponent(root, home)) {
            return false;
        }
        // The root must resolve to its own spelling, and the resolved path must still lie below
        // it. A path that reads correctly but leads elsewhere on disk is refused.
        const std::string resolvedRoot = PathContainment::resolved(root);
        if (resolvedRoot != root) {
            return false;
        }
        if (!PathContainment::isInside(PathContainment::resolved(path), resolvedRoot)) {
            return false;
        }
        return hasGitMarker(path);
    }
    return false;
}

bool isWhitelistedProjectWorktreePath(const std::string& path, const std::string& home) {
    if (!PathContainment::isInside(path, home)) {
        return false;
    }
    auto rest = afterLastProjectFragment(path);
    // What follows the fragment must be a single visible name, which limits the match to direct
    // children of the worktree folder.
    if (!rest || rest->empty() || rest->find('/') != std::string::npos || (*rest)[0] == '.') {
        return false;
    }
    if (PathContainment::containsSymlinkComponent(path, home)) {
        return false;
    }
    struct stat st {};
    const std::string git = path + "/.git";
    // Git gives a linked worktree a ".git" file that points to its repository, whereas an ordinary
    // clone has a ".git" folder. Requiring a regular file therefore keeps full repositories out,
    // and lstat keeps a linked ".git" from counting.
    return ::lstat(git.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool looksLikeAgentWorktreePath(const std::string& rawPath, const std::string& rawHome) {
    const std::string path = PathContainment::standardized(rawPath);
    const std::string home = PathContainment::standardized(rawHome);
    for (const auto& row : homeRoots()) {
        const std::string prefix = home + "/" + row + "/";
        if (path.rfind(prefix, 0) == 0) {
            auto pieces = splitDroppingEmpty(std::string_view(path).substr(prefix.size()));
            // The first matching root gives the final answer, so a deeper path below it is not
            // tried against the project fragment afterwards. Hidden names pass here, unlike in
            // isWhitelistedHomeRootPath.
            return pieces.size() == 1 || pieces.size() == 2;
        }
    }
    auto rest = afterLastProjectFragment(path);
    return rest && !rest->empty() && rest->find('/') == std::string::npos;
}

bool passesImmediateTrashBoundary(const std::string& rawPath, const std::string& rawHome) {
    const std::string path = PathContainment::standardized(rawPath);
    const std::string home = PathContainment::standardized(rawHome);
    // The whitelists come first, so git registration is looked up only for paths in an allowed
    // place.
    if (!isWhitelistedHomeRootPath(path, home) && !isWhitelistedProjectWorktreePath(path, home)) {
        return false;
    }
    return GitWorktreeRegistration::state(path) == GitWorktreeRegistration::State::orphaned;
}

std::vector<std::string> claudeCodeProjects(const std::string& rawHome) {
    const std::string home = PathContainment::standardized(rawHome);
    auto text = BoundedFile::read(home + "/.claude.json", maxClaudeSettingsBytes);
    if (!text) {
        return {};
    }
    // Text that does not parse becomes a JSON null, so the object check below handles both broken
    // and unexpected content.
    nlohmann::json json = BoundedJSON::parse(*text).value_or(nlohmann::json());
    if (!json.is_object()) {
        return {};
    }
    std::vector<std::string> raw;
    // Here the project paths are the object's keys; in "githubRepoPaths" below they are the
    // strings in each value's array.
    if (auto it = json.find("projects"); it != json.end() && it->is_object()) {
        for (const auto& item : it->items()) {
            raw.push_back(item.key());
        }
    }
    if (auto it = json.find("githubRepoPaths"); it != json.end() && it->is_object()) {
        for (const auto& item : it->items()) {
            const auto& value = item.value();
            // A single element that is not a string discards that whole array, which also
            // guarantees that get below cannot throw on a type mismatch. Other entries are still
            // read.
            if (!value.is_array() || !std::all_of(value.begin(), value.end(),
                                                  [](const auto& v) { return v.is_string(); })) {
                continue;
            }
            for (const auto& v : value) {
                raw.push_back(v.template get<std::string>());
            }
        }
    }
    std::vector<std::string> projects;
    std::set<std::string> seen;
    for (const auto& text : raw) {
        auto path = standardizedAgentPath(text, home);
        // Two spellings of one folder, such as "~/app" and "~/x/../app", standardize to the same
        // text, and the set lets only the first through.
        if (!path || !PathContainment::isInside(*path, home) || !seen.insert(*path).second) {
            continue;
        }
        projects.push_back(*path);
    }
    std::sort(projects.begin(), projects.end());
    return projects;
}

bool hasGitMarker(const std::string& folder) {
    return targetExists(folder + "/.git");
}

std::vector<std::string> directChildrenWithGit(const std::string& folder) {
    std::vector<std::string> out;
    for (auto& child : subdirectories(folder)) {
        if (hasGitMarker(child)) {
            out.push_back(std::move(child));
        }
    }
    return out;
}

std::vector<std::string> twoLevelLeaves(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& child : subdirectories(folder)) {
        auto grandchildren = directChildrenWithGit(child);
        // With "repo/a" and "repo/b" both holding ".git", those two are returned and "repo" is
        // not, even if it has a ".git" of its own. A container is thus never listed beside the
        // worktrees inside it.
        if (!grandchildren.empty()) {
            out.insert(out.end(), grandchildren.begin(), grandchildren.end());
        } else if (hasGitMarker(child)) {
            out.push_back(child);
        }
    }
    return out;
}

std::vector<std::string> candidates(const std::string& rawHome,
                                    const std::vector<std::string>& claudeProjects) {
    const std::string home = PathContainment::standardized(rawHome);
    std::vector<std::string> out;
    for (const auto& row : homeRoots()) {
        auto leaves = twoLevelLeaves(home + "/" + row);
        out.insert(out.end(), leaves.begin(), leaves.end());
    }
    for (const auto& project : claudeProjects) {
        auto children = directChildrenWithGit(project + "/" + std::string(projectWorktreeFolder));
        out.insert(out.end(), children.begin(), children.end());
    }
    return out;
}

bool hasGitLock(const std::string& candidate) {
    const std::string git = candidate + "/.git";
    struct stat st {};
    if (::stat(git.c_str(), &st) != 0) {
        return false;
    }
    std::string gitFolder = git;
    // When ".git" is a file, the locks live in the git folder it names, so that folder is searched
    // instead of the worktree.
    if (!S_ISDIR(st.st_mode)) {
        auto named = GitRepositoryFinder::gitDirectory(candidate);
        if (!named) {
            return false;
        }
        gitFolder = *named;
    }
    // The first two are git's own short-lived lock files; "locked" is what "git worktree lock"
    // leaves to protect a worktree from pruning.
    for (const char* lock : {"index.lock", "HEAD.lock", "locked"}) {
        if (targetExists(gitFolder + "/" + lock)) {
            return true;
        }
    }
    return false;
}

bool isLive(const std::string& rawCandidate, const LiveContext& live) {
    const std::string candidate = PathContainment::standardized(rawCandidate);
    for (const auto& open : live.openWorkspacePaths) {
        // The direction matters: a window open on "wt/src" keeps "wt" alive, but one open on the
        // parent of "wt" does not.
        if (PathContainment::isSameOrInside(open, candidate)) {
            return true;
        }
    }
    // Without the process list, use cannot be ruled out, so the candidate counts as live.
    if (!live.processWorkingDirectories) {
        return true;
    }
    for (const auto& directory : *live.processWorkingDirectories) {
        if (PathContainment::isSameOrInside(directory, candidate)) {
            return true;
        }
    }
    return hasGitLock(candidate);
}

std::vector<std::string> orphanedWorktrees(const std::string& home,
                                           const std::vector<std::string>& claudeProjects,
                                           const LiveContext& live) {
    // isLive would reject each candidate anyway in this case; leaving here spares the disk walk.
    if (!live.processWorkingDirectories) {
        return {};
    }
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const auto& candidate : candidates(home, claudeProjects)) {
        // candidates may list a folder more than once. The first occurrence is kept, so the result
        // retains the order of discovery.
        if (!seen.insert(candidate).second) {
            continue;
        }
        if (GitWorktreeRegistration::state(candidate) == GitWorktreeRegistration::State::orphaned &&
            !isLive(candidate, live)) {
            out.push_back(candidate);
        }
    }
    return out;
}

}  // namespace vorlo::AgentWorktreeScanPolicy
