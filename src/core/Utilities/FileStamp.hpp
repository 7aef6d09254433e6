#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vorlo {

// What tells one state of a file from another without reading it: which file
// it is (device and inode), its size, its last modification and its last
// status change. The change time is the one no one can set back: a file
// rewritten in place with its size and modification time put back still
// shows a new one.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t sizeBytes = 0;
    // Nanoseconds since the epoch.
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedNanoseconds = 0;

    // The stamp of the item at `path`, links followed; nothing when its
    // status cannot be read.
    static std::optional<FileStamp> of(const std::string& path);
    // The stamp of a regular file at `path`, links not followed; nothing for
    // anything else.
    static std::optional<FileStamp> ofRegularFile(const std::string& path);

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

}  // namespace vorlo
