/*
 * Both lookups make a single status call and share one conversion, so their stamps can be compared
 * with each other.
 */
#include "core/Utilities/FileStamp.hpp"

#include <sys/stat.h>

namespace vorlo {

namespace {

// 2 s and 5 ns give 2'000'000'005; widening before the multiplication keeps the product in 64
// bits.
std::int64_t nanoseconds(const struct timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 +
           static_cast<std::int64_t>(time.tv_nsec);
}

FileStamp stampOf(const struct stat& info) {
    return FileStamp{static_cast<std::uint64_t>(info.st_dev),
                     static_cast<std::uint64_t>(info.st_ino),
                     static_cast<std::int64_t>(info.st_size), nanoseconds(info.st_mtim),
                     nanoseconds(info.st_ctim)};
}

}  // namespace

std::optional<FileStamp> FileStamp::of(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return stampOf(info);
}

std::optional<FileStamp> FileStamp::ofRegularFile(const std::string& path) {
    struct stat info {};
    // `lstat` describes a link itself, so a link to a regular file fails the type test and gives
    // nothing.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return stampOf(info);
}

}  // namespace vorlo
