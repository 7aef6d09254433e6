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

std::optional<std::string> UntouchedFile::beginning(std::size_t maxBytes) const {
    if (fd_ < 0) {
        return std::nullopt;
    }
    std::string bytes(maxBytes, '\0');
    std::size_t done = 0;
    while (done < maxBytes) {
        const ssize_t got =
            ::pread(fd_, bytes.data() + done, maxBytes - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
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
