#pragma once

#include <optional>
#include <string>

#include "core/Utilities/FileStamp.hpp"

namespace vorlo {

// What identifies one file's content cheaply: its stamp (size, the file it is
// on disk, its last modification and its last status change). A duplicate
// copy is only redundant while it and the copy kept still carry the
// fingerprint they had when their contents were compared; the change time is
// what catches a copy rewritten in place with its size and modification time
// put back.
struct DuplicateFileFingerprint : FileStamp {
    // The fingerprint of a regular file (links not followed); nothing for
    // anything else or a path that cannot be read.
    static std::optional<DuplicateFileFingerprint> of(const std::string& path);

    friend bool operator==(const DuplicateFileFingerprint&,
                           const DuplicateFileFingerprint&) = default;
};

}  // namespace vorlo
