#include "core/LargeFiles/DuplicateFileFingerprint.hpp"

#include <sys/stat.h>

namespace vorlo {

std::optional<DuplicateFileFingerprint> DuplicateFileFingerprint::of(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    DuplicateFileFingerprint print;
    print.sizeBytes = static_cast<std::int64_t>(info.st_size);
    print.device = static_cast<std::uint64_t>(info.st_dev);
    print.inode = static_cast<std::uint64_t>(info.st_ino);
    print.modifiedNanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 +
                                static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    return print;
}

}  // namespace vorlo
