/*
 * Walks an absolute path down from "/", opening each component relative to its parent's descriptor
 * instead of resolving the whole path again. The text is checked in full before anything is
 * opened. The caller receives the last descriptor, or nothing with the cause in errno.
 */
#include "core/Helper/HelperDirectory.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/Utilities/PathText.hpp"

namespace vorlo::HelperDirectory {

namespace {

// Search-only: the descriptor serves as a base for further opens and renames.
constexpr int rootMode = O_PATH | O_DIRECTORY | O_CLOEXEC;
// With O_PATH, O_NOFOLLOW alone would open the link itself; O_DIRECTORY makes that open fail.
constexpr int componentMode = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

std::optional<int> openWithoutFollowingSymlinks(const std::string& path) {
    if (path.empty() || path.front() != '/') {
        errno = EINVAL;
        return std::nullopt;
    }
    const std::vector<std::string> parts = PathText::componentsKeepingEmpty(path.substr(1));
    const bool onlyRoot = path == "/";
    if (!onlyRoot) {
        for (const std::string& part : parts) {
            if (part.empty() || part == "." || part == "..") {
                errno = EINVAL;
                return std::nullopt;
            }
        }
    }
    int current = ::open("/", rootMode);
    if (current < 0) {
        return std::nullopt;
    }
    if (onlyRoot) {
        return current;
    }
    for (const std::string& part : parts) {
        const int next = ::openat(current, part.c_str(), componentMode);
        // Saved first because closing the parent may overwrite errno.
        const int error = errno;
        ::close(current);
        if (next < 0) {
            errno = error;
            return std::nullopt;
        }
        current = next;
    }
    return current;
}

}  // namespace vorlo::HelperDirectory
