#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorlo::AtomicFile {

// Reads a whole regular file (links followed); nothing when it does not
// exist, cannot be read, or is anything else: a FIFO, which could block for
// good, or a device, which could never end, is not even opened. A small file
// from a place others may write is read with `BoundedFile::read` and a limit.
std::optional<std::string> read(const std::string& path);

// A state file of the app as found on disk. A folder or anything else that is
// not a plain file in the file's place is refused. A link is read through
// when it leads to a plain file of this user no larger than
// `maxLinkedStateFileBytes` (never a FIFO or a device), and refused
// otherwise; `write` never writes through one.
struct StateFile {
    enum class Status { missing, read, refused };
    Status status = Status::missing;
    // The bytes, when read.
    std::string contents;
    // Why it was refused.
    std::string failure;
    // Read through a link: a write would be refused.
    bool throughLink = false;
};
inline constexpr long long maxLinkedStateFileBytes = 64LL * 1024 * 1024;
StateFile readState(const std::string& path);

// What becomes of the file a write replaces.
enum class Original {
    replace,
    // Kept as "<name>.damaged-<UTC time>" once the new file is safely written:
    // a damaged file is never lost, and a failed write leaves it where it was.
    keepAside,
};

// Writes the contents to a hidden temporary file in the same folder, flushes
// it and renames it over `path`, so a reader sees the old or the new file,
// never half of one. Creates missing parent folders, keeps the permission
// bits of the file it replaces, and first removes temporaries that earlier
// writes of this file left behind when their process died. A link or a folder
// at `path` is refused and nothing is written. On failure returns the reason
// (which names the file) and leaves the earlier file as it was.
std::optional<std::string> write(const std::string& path, std::string_view contents,
                                 Original original = Original::replace);

// Appends whole lines (`lines` ends with a line feed) to a log file under an
// exclusive advisory lock held for the write, so appends from any number of
// processes never interleave or lose a line. When the file's last byte is not
// a line feed (a write that was cut short), the new lines start on a fresh
// line. A missing file is created holding all of the lines or not at all. A
// failed append is cut back to the length the file had before it, so no
// fragment stays. A link or a folder at `path` is refused. On failure returns
// the reason.
std::optional<std::string> appendLines(const std::string& path, std::string_view lines);

// Makes a rename or a new name in the folder last through a power cut.
void syncFolder(const std::string& folder);

// Writes all of `data` to `fd`, going on after an interrupted write; false,
// with errno set, when a write fails. The faults of `ScopedWriteFault` apply.
bool writeAll(int fd, std::string_view data);

// The name a damaged file is kept under: "<path>.damaged-<UTC time>", with a
// number added when that name is taken.
std::string asideName(const std::string& path,
                      std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Tests: while it lives, the data writes of this layer (in every thread and in
// children forked meanwhile) fail with `error` once `bytesAllowed` more bytes
// have been written, as on a full disk.
class ScopedWriteFault {
  public:
    explicit ScopedWriteFault(int error, std::size_t bytesAllowed = 0);
    ~ScopedWriteFault();
    ScopedWriteFault(const ScopedWriteFault&) = delete;
    ScopedWriteFault& operator=(const ScopedWriteFault&) = delete;
};

}  // namespace vorlo::AtomicFile
