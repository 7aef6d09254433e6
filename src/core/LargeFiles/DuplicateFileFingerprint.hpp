#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vorlo {

// What identifies one file's content cheaply: its size, the file it is on
// disk (device and inode) and its last modification. A duplicate copy is only
// redundant while it and the copy kept still carry the fingerprint they had
// when their contents were compared.
struct DuplicateFileFingerprint {
    std::int64_t sizeBytes = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    // Nanoseconds since the epoch.
    std::int64_t modifiedNanoseconds = 0;

    // The fingerprint of a regular file (links not followed); nothing for
    // anything else or a path that cannot be read.
    static std::optional<DuplicateFileFingerprint> of(const std::string& path);

    friend bool operator==(const DuplicateFileFingerprint&,
                           const DuplicateFileFingerprint&) = default;
};

}  // namespace vorlo
