/*
 * Wraps the stamp that FileStamp reads for a path in a fingerprint, passing on an empty result
 * unchanged.
 */
#include "core/LargeFiles/DuplicateFileFingerprint.hpp"

namespace vorlo {

std::optional<DuplicateFileFingerprint> DuplicateFileFingerprint::of(const std::string& path) {
    const std::optional<FileStamp> stamp = FileStamp::ofRegularFile(path);
    if (!stamp) {
        return std::nullopt;
    }
    return DuplicateFileFingerprint{*stamp};
}

}  // namespace vorlo
