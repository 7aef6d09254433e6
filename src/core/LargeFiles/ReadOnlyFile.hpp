#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

#include "platform/FileSystem/UntouchedFile.hpp"

namespace vorlo {

// A file opened for reading only, as duplicate detection reads it; the
// handle is closed in every case. Reading for a comparison is no use of the
// file: its access time stays as it was.
class ReadOnlyFile {
  public:
    explicit ReadOnlyFile(const std::string& path) : file_(path) {}

    bool isOpen() const { return file_.isOpen(); }
    // Up to `length` bytes at `offset` (reading on past short reads); -1 on an error.
    ssize_t readAt(char* buffer, std::size_t length, off_t offset) const {
        std::size_t done = 0;
        while (done < length) {
            const ssize_t got = ::pread(file_.fd(), buffer + done, length - done,
                                        offset + static_cast<off_t>(done));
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
    int fd() const { return file_.fd(); }

  private:
    UntouchedFile file_;
};

}  // namespace vorlo
