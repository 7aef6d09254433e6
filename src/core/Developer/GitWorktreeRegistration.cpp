/*
 * Follows a worktree's ".git" file to the repository's folder for it, then that folder's "gitdir"
 * file back, and compares the two files' identities. Orphaned needs positive evidence: a git
 * folder missing from a volume that is there, or a back pointer that reaches a different existing
 * entry. Each failed read on the way gives undetermined.
 */
#include "core/Developer/GitWorktreeRegistration.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "core/Developer/GitRepositoryFinder.hpp"
#include "core/Utilities/FileIdentity.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/TextLines.hpp"
#include "platform/FileSystem/BoundedFile.hpp"
#include "platform/Locations/Locations.hpp"

namespace vorlo::GitWorktreeRegistration {

namespace {

// A worktree's `gitdir` file names one path, far below this.
constexpr std::size_t maxGitdirFileBytes = 1u << 20;

enum class EntryKind { missing, file, directory, other, unreadable };

EntryKind entryKind(const std::string& path, bool followingLinks) {
    struct stat st {};
    int rc = followingLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    if (rc != 0) {
        // ENOTDIR means a parent of the path is no folder, so the path cannot exist. Other errors,
        // such as EACCES, prove nothing about it.
        return errno == ENOENT || errno == ENOTDIR ? EntryKind::missing : EntryKind::unreadable;
    }
    if (S_ISREG(st.st_mode)) {
        return EntryKind::file;
    }
    if (S_ISDIR(st.st_mode)) {
        return EntryKind::directory;
    }
    return EntryKind::other;
}

}  // namespace

bool isOnUnmountedVolume(const std::string& path) {
    auto parts = PathText::components(path);
    if (parts.size() < 2 || parts[0] != "Volumes") {
        return false;
    }
    // For "/Volumes/Disk/a/b" the folder tested is "/Volumes/Disk".
    const std::string mount = Locations::resolve("/Volumes/" + parts[1]);
    struct stat st {};
    return ::stat(mount.c_str(), &st) != 0;
}

State state(const std::string& worktree) {
    const std::string dotGit = worktree + "/.git";
    // Links are not followed here, so a ".git" that is a link ends as undetermined, as does the
    // ".git" folder of an ordinary repository.
    if (entryKind(dotGit, false) != EntryKind::file) {
        return State::undetermined;
    }
    auto gitDirectory = GitRepositoryFinder::gitDirectory(worktree);
    if (!gitDirectory) {
        return State::undetermined;
    }
    switch (entryKind(*gitDirectory, true)) {
        case EntryKind::missing:
            return isOnUnmountedVolume(*gitDirectory) ? State::undetermined : State::orphaned;
        case EntryKind::directory:
            break;
        case EntryKind::file:
        case EntryKind::other:
        case EntryKind::unreadable:
            return State::undetermined;
    }
    auto text = BoundedFile::readPathText(*gitDirectory + "/gitdir", maxGitdirFileBytes);
    if (!text || !isValidUTF8(*text)) {
        return State::undetermined;
    }
    std::string backPointer(trimmingWhitespaceAndNewlines(*text));
    if (backPointer.empty()) {
        return State::undetermined;
    }
    if (backPointer.front() != '/') {
        backPointer = *gitDirectory + "/" + backPointer;
    }
    // Identities are compared rather than path texts, so another spelling of the same file still
    // matches.
    auto own = FileIdentity::forPath(dotGit);
    if (!own) {
        return State::undetermined;
    }
    auto kind = entryKind(backPointer, true);
    // A back pointer that leads nowhere does not show that another worktree took the place, so it
    // is not called orphaned.
    if (kind == EntryKind::missing || kind == EntryKind::unreadable) {
        return State::undetermined;
    }
    auto named = FileIdentity::forPath(backPointer);
    if (!named) {
        return State::undetermined;
    }
    return *named == *own ? State::registered : State::orphaned;
}

}  // namespace vorlo::GitWorktreeRegistration
