#include "platform/Volumes/Volumes.hpp"

#include <sys/statvfs.h>

#include <cerrno>
#include <limits>

namespace vorlo::Volumes {

namespace {

std::int64_t bytes(unsigned long long blocks, unsigned long long blockSize) {
    constexpr auto max = static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max());
    if (blockSize != 0 && blocks > max / blockSize) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(blocks * blockSize);
}

}  // namespace

std::optional<Statistics> statistics(const std::string& path) {
    struct statvfs info {};
    int result = 0;
    do {
        result = ::statvfs(path.c_str(), &info);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        return std::nullopt;
    }
    const unsigned long long blockSize = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    return Statistics{bytes(info.f_blocks, blockSize), bytes(info.f_bavail, blockSize)};
}

}  // namespace vorlo::Volumes
