#include "core/Deletion/FileProtection.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace vorlo::FileProtection {

namespace {

// The path with its last component removed ("/a/b" -> "/a", "/a" -> "/").
std::string parentPath(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') {
        trimmed.pop_back();
    }
    const auto slash = trimmed.rfind('/');
    if (slash == std::string::npos) {
        return trimmed;
    }
    return slash == 0 ? std::string("/") : trimmed.substr(0, slash);
}

}  // namespace

bool isImmutable(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return false;
    }
    // Only files and folders are opened: opening a device or a socket to ask
    // for its flags could have effects of its own.
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    const bool read = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    ::close(fd);
    return read && (flags & FS_IMMUTABLE_FL) != 0;
}

bool isRootlessProtected(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    return ::lgetxattr(path.c_str(), "com.apple.rootless", nullptr, 0) >= 0;
}

bool blocksRemoval(const std::string& path) {
    if (isImmutable(path) || isRootlessProtected(path)) {
        return true;
    }
    const std::string parent = parentPath(path);
    return parent != path && isImmutable(parent);
}

}  // namespace vorlo::FileProtection
