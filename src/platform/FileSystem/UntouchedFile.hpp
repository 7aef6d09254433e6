#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>

namespace vorlo {

// A user's file opened to read for the app's own purposes (comparing
// contents, a picture or preview of it, its type by content). Looking at a
// file is no use of it: its access time, which the large-file list shows as
// "last used", stays as it was. The kernel is asked not to record the read
// (only the file's owner may ask); where it records it anyway, or another
// program read the file meanwhile (a thumbnailer handed its path), the access
// time is put back on close, the modification time untouched.
//
// Only a regular file (links followed) is kept open: the name is opened
// without blocking, so a FIFO or a device swapped in for the file never holds
// the caller, and what was opened is judged by its descriptor.
class UntouchedFile {
  public:
    explicit UntouchedFile(const std::string& path);
    ~UntouchedFile();
    UntouchedFile(const UntouchedFile&) = delete;
    UntouchedFile& operator=(const UntouchedFile&) = delete;

    // Whether a regular file was opened.
    bool isOpen() const { return fd_ >= 0; }
    // The descriptor, owned by this object; -1 when nothing was opened.
    int fd() const { return fd_; }
    // The file's status as it was opened.
    const struct stat& status() const { return opened_; }
    // Up to `length` bytes at `offset` (reading on past short reads); -1 on an
    // error or when nothing is open.
    ssize_t readAt(char* buffer, std::size_t length, off_t offset) const;
    // Up to `maxBytes` from the start of the file; nothing when it is not open
    // or cannot be read.
    std::optional<std::string> beginning(std::size_t maxBytes) const;

  private:
    void restoreAccessTime() const;

    int fd_ = -1;
    struct stat opened_ {};
};

}  // namespace vorlo
