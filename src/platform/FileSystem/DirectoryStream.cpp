#include "platform/FileSystem/DirectoryStream.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <vector>

namespace vorlo {

namespace {

// As much as the C library reads at once for a folder.
constexpr std::size_t kBufferSize = 32 * 1024;

// Buffers a thread keeps for the next folders it opens: a walk opens and
// closes folders by the thousand, and a buffer handed back to the allocator
// each time lets it give the memory back to the system and take it again
// (system calls and a flush of every core's address cache, per folder). As
// many as a walk holds open below an app bundle.
constexpr std::size_t kKeptBuffers = 8;
thread_local std::vector<std::unique_ptr<char[]>> keptBuffers;

std::unique_ptr<char[]> takeBuffer() {
    if (keptBuffers.empty()) {
        // Left unfilled: the kernel writes what is read, and a small folder
        // uses only the start of the buffer.
        return std::make_unique_for_overwrite<char[]>(kBufferSize);
    }
    auto buffer = std::move(keptBuffers.back());
    keptBuffers.pop_back();
    return buffer;
}

void keepBuffer(std::unique_ptr<char[]> buffer) {
    if (buffer && keptBuffers.size() < kKeptBuffers) {
        keptBuffers.push_back(std::move(buffer));
    }
}

DirectoryStream::Type typeOf(unsigned char type) {
    switch (type) {
        case DT_DIR:
            return DirectoryStream::Type::directory;
        case DT_REG:
            return DirectoryStream::Type::regular;
        case DT_LNK:
            return DirectoryStream::Type::symlink;
        case DT_UNKNOWN:
            return DirectoryStream::Type::unknown;
        default:
            return DirectoryStream::Type::other;
    }
}

}  // namespace

DirectoryStream::DirectoryStream(int fd) : fd_(fd) {
    if (fd_ < 0) {
        error_ = EBADF;
    }
}

DirectoryStream::DirectoryStream(const std::string& path)
    : DirectoryStream(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) {
        error_ = errno;
    }
}

DirectoryStream::DirectoryStream(int parentFD, const char* name)
    : DirectoryStream(::openat(parentFD, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) {
    if (fd_ < 0) {
        error_ = errno;
    }
}

DirectoryStream::~DirectoryStream() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    keepBuffer(std::move(buffer_));
}

bool DirectoryStream::refill() {
    if (fd_ < 0 || ended_ || error_ != 0) {
        return false;
    }
    if (!buffer_) {
        buffer_ = takeBuffer();
    }
    const ssize_t read = ::getdents64(fd_, buffer_.get(), kBufferSize);
    if (read < 0) {
        error_ = errno;
        return false;
    }
    if (read == 0) {
        ended_ = true;
        return false;
    }
    filled_ = static_cast<std::size_t>(read);
    offset_ = 0;
    return true;
}

std::optional<DirectoryStream::Entry> DirectoryStream::next() {
    for (;;) {
        if (offset_ >= filled_ && !refill()) {
            if (error_ != 0) {
                errno = error_;
            }
            return std::nullopt;
        }
        const auto* record = reinterpret_cast<const dirent64*>(buffer_.get() + offset_);
        offset_ += record->d_reclen;
        const char* name = record->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
            continue;
        }
        return Entry{std::string_view(name), typeOf(record->d_type)};
    }
}

}  // namespace vorlo
