#include "platform/FileSystem/RealPath.hpp"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/FileSystem/RealPathMemo.hpp"

namespace vorlo {

namespace {

std::optional<std::string> resolvedByLibrary(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real) {
        return std::nullopt;
    }
    return std::string(real.get());
}

std::optional<std::string> resolvedNow(const std::string& path) {
#ifdef O_PATH
    // The kernel walks the path once and names what it reached; any failure
    // is left to realpath, so errors stay exactly its own.
    const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) {
        return resolvedByLibrary(path);
    }
    char link[32];
    char buffer[PATH_MAX];
    const int errorBefore = errno;
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = ::readlink(link, buffer, sizeof buffer);
    ::close(fd);
    errno = errorBefore;
    if (length > 0 && static_cast<std::size_t>(length) < sizeof buffer && buffer[0] == '/') {
        const std::string_view name(buffer, static_cast<std::size_t>(length));
        // Removed meanwhile, or outside this process's root: realpath decides.
        if (!name.ends_with(" (deleted)")) {
            return std::string(name);
        }
    }
#endif
    return resolvedByLibrary(path);
}

}  // namespace

std::optional<std::string> realPath(const std::string& path) {
    RealPathMemo* memo = RealPathMemo::current();
    if (memo != nullptr) {
        if (const RealPathMemo::Answer* known = memo->find(path)) {
            if (!known->path) {
                errno = known->error;
            }
            return known->path;
        }
    }
    auto answer = resolvedNow(path);
    if (memo != nullptr) {
        const int error = answer ? 0 : errno;
        memo->remember(path, {answer, error});
        errno = error != 0 ? error : errno;
    }
    return answer;
}

}  // namespace vorlo
