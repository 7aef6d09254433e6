#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

namespace vorlo {

// A file opened for reading only, as duplicate detection reads it; the
// handle is closed in every case.
class ReadOnlyFile {
  public:
    // Reading for a comparison is no use of the file: its access time, which
    // the large-file list shows as "last used", stays as it was. Only the
    // owner may ask for that; another's file is opened plainly.
    explicit ReadOnlyFile(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOATIME)) {
        if (fd_ < 0 && errno == EPERM) {
            fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        }
    }
    ~ReadOnlyFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Up to `length` bytes at `offset` (reading on past short reads); -1 on an error.
    ssize_t readAt(char* buffer, std::size_t length, off_t offset) const {
        std::size_t done = 0;
        while (done < length) {
            const ssize_t got =
                ::pread(fd_, buffer + done, length - done, offset + static_cast<off_t>(done));
            if (got < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return -1;
            }
            if (got == 0) {
                break;
            }
            done += static_cast<std::size_t>(got);
        }
        return static_cast<ssize_t>(done);
    }
    int fd() const { return fd_; }

  private:
    int fd_;
};

}  // namespace vorlo
