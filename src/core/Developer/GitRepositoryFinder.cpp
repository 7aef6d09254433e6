/*
 * Turns a path into the nearest folder at or above it with a ".git" entry, and such a folder into
 * the path of its git folder. Each call reads the disk afresh. enclosingRepository accepts an
 * entry of any kind, so gitDirectory can still return nothing for a folder it found.
 */
#include "core/Developer/GitRepositoryFinder.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/TextLines.hpp"
#include "platform/FileSystem/BoundedFile.hpp"

namespace vorlo::GitRepositoryFinder {

namespace {

// A `.git` file names one folder: a path far below this. Anything larger, or
// not a plain file (a FIFO would block the scan), is not a repository's.
constexpr std::size_t maxGitFileBytes = 1u << 20;

bool hasGit(const std::string& folder) {
    struct stat st {};
    // The root is emptied first so that the result is "/.git" and not "//.git".
    const std::string git = (folder == "/" ? std::string() : folder) + "/.git";
    return ::lstat(git.c_str(), &st) == 0;
}

}  // namespace

std::optional<std::string> gitDirectory(const std::string& repository) {
    const std::string git = repository + "/.git";
    struct stat st {};
    if (::stat(git.c_str(), &st) != 0) {
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
        return git;
    }
    auto text = BoundedFile::readPathText(git, maxGitFileBytes);
    if (!text || !isValidUTF8(*text)) {
        return std::nullopt;
    }
    for (const auto& line : nonEmptyLines(*text)) {
        std::string_view trimmed = trimmingSpacesAndTabs(line);
        if (PathText::asciiLowercased(trimmed.substr(0, 7)) != "gitdir:") {
            continue;
        }
        std::string_view value = trimmingSpacesAndTabs(trimmed.substr(7));
        // The first "gitdir:" line decides: when it is empty, later lines are not tried.
        if (value.empty()) {
            return std::nullopt;
        }
        if (value.front() == '/') {
            return std::string(value);
        }
        return repository + "/" + std::string(value);
    }
    return std::nullopt;
}

std::optional<std::string> enclosingRepository(const std::string& path) {
    std::string current = PathContainment::standardized(path);
    while (true) {
        if (hasGit(current)) {
            return current;
        }
        if (current == "/") {
            return std::nullopt;
        }
        // Relies on an absolute path, which has a slash at every step: "/a/b" gives "/a", then the
        // slash at 0 gives "/", the last folder tried.
        auto slash = current.rfind('/');
        current = slash == 0 ? "/" : current.substr(0, slash);
    }
}

}  // namespace vorlo::GitRepositoryFinder
