#pragma once

#include <unistd.h>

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
        return file_.readAt(buffer, length, offset);
    }
    int fd() const { return file_.fd(); }

  private:
    UntouchedFile file_;
};

}  // namespace vorlo
