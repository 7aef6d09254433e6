#include "platform/FileSystem/BoundedFile.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileSystem/UntouchedFile.hpp"

namespace vorlo::BoundedFile {

namespace {

bool isSmallRegularFile(const struct stat& info, std::size_t maxBytes) {
    return S_ISREG(info.st_mode) && info.st_size >= 0 &&
           static_cast<unsigned long long>(info.st_size) <= maxBytes;
}

// The rest of the open file, while it stays within `maxBytes`.
std::optional<std::string> readOpenFile(int fd, std::size_t expected, std::size_t maxBytes) {
    std::string bytes;
    bytes.reserve(expected);
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 || static_cast<std::size_t>(got) > maxBytes - bytes.size()) {
            return std::nullopt;
        }
        if (got == 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace

std::optional<std::string> read(const std::string& path, std::size_t maxBytes) {
    const UntouchedFile file(path);
    if (!file.isOpen()) {
        return std::nullopt;
    }
    return readOpen(file.fd(), maxBytes);
}

std::optional<std::string> readPathText(const std::string& path, std::size_t maxBytes) {
    std::optional<std::string> text = read(path, maxBytes);
    if (text && text->find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> readOpen(int fd, std::size_t maxBytes) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !isSmallRegularFile(info, maxBytes)) {
        return std::nullopt;
    }
    return readOpenFile(fd, static_cast<std::size_t>(info.st_size), maxBytes);
}

}  // namespace vorlo::BoundedFile
