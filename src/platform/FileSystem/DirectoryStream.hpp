#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vorlo {

// The entries of one open folder, read straight from the kernel in large
// batches. Unlike opendir/fdopendir it asks nothing of the folder besides its
// entries (no stat of the folder, no descriptor flags), which counts when a
// walk opens tens of thousands of small folders. "." and ".." are never
// given.
class DirectoryStream {
  public:
    // The type the folder gives an entry; `unknown` where the file system
    // does not say (the caller then asks lstat).
    enum class Type { unknown, directory, regular, symlink, other };

    struct Entry {
        // Valid until the next call of next().
        std::string_view name;
        Type type;
    };

    // Takes over `fd`, an open folder (closed by the stream, also when
    // negative or not a folder; such a stream gives no entries and fails).
    explicit DirectoryStream(int fd);
    // Opens `path` (a link to a folder is followed).
    explicit DirectoryStream(const std::string& path);
    // Opens the folder `name` inside the open folder `parentFD`, never
    // through a link.
    DirectoryStream(int parentFD, const char* name);
    ~DirectoryStream();
    DirectoryStream(const DirectoryStream&) = delete;
    DirectoryStream& operator=(const DirectoryStream&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // The open folder's descriptor, for calls relative to it (-1 if none).
    int fd() const { return fd_; }

    // The next entry; nothing at the end, or when the folder could not be
    // opened or read (then failed() is true and errno tells why).
    std::optional<Entry> next();
    bool failed() const { return error_ != 0; }

  private:
    bool refill();

    int fd_ = -1;
    int error_ = 0;
    std::unique_ptr<char[]> buffer_;
    std::size_t filled_ = 0;
    std::size_t offset_ = 0;
    bool ended_ = false;
};

}  // namespace vorlo
