#include "platform/FileSystem/UntouchedFile.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace vorlo {

namespace {

constexpr int readFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

int openForReading(const std::string& path) {
    const int fd = ::open(path.c_str(), readFlags | O_NOATIME);
    // Another user's file: the kernel refuses to leave its time alone.
    if (fd < 0 && errno == EPERM) {
        return ::open(path.c_str(), readFlags);
    }
    return fd;
}

bool sameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

UntouchedFile::UntouchedFile(const std::string& path) {
    struct stat named {};
    // Opening a device can act on it: only what is a plain file is opened,
    // and what was opened is judged again, as the name may lead elsewhere by now.
    if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) {
        return;
    }
    fd_ = openForReading(path);
    if (fd_ >= 0 && (::fstat(fd_, &opened_) != 0 || !S_ISREG(opened_.st_mode))) {
        ::close(fd_);
        fd_ = -1;
    }
}

UntouchedFile::~UntouchedFile() {
    if (fd_ >= 0) {
        restoreAccessTime();
        ::close(fd_);
    }
}

ssize_t UntouchedFile::readAt(char* buffer, std::size_t length, off_t offset) const {
    if (fd_ < 0) {
        return -1;
    }
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got =
            ::pread(fd_, buffer + done, length - done, offset + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

std::optional<std::string> UntouchedFile::beginning(std::size_t maxBytes) const {
    std::string bytes(maxBytes, '\0');
    const ssize_t got = readAt(bytes.data(), maxBytes, 0);
    if (got < 0) {
        return std::nullopt;
    }
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
}

void UntouchedFile::restoreAccessTime() const {
    struct stat now {};
    if (::fstat(fd_, &now) != 0 || sameTime(now.st_atim, opened_.st_atim)) {
        return;
    }
    const struct timespec times[2] = {opened_.st_atim, {0, UTIME_OMIT}};
    // Fails only where the file is another's and we are no administrator:
    // then nothing can keep its time.
    (void)::futimens(fd_, times);
}

}  // namespace vorlo
