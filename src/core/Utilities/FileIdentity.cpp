/*
 * Identifies the item behind a path with one `stat` call, so a dangling link gives no value, like
 * a missing file.
 */
#include "core/Utilities/FileIdentity.hpp"

#include <sys/stat.h>

namespace vorlo {

std::optional<FileIdentity> FileIdentity::forPath(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<std::int64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace vorlo
