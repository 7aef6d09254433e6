#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The mounted file systems, as the kernel's mount table lists them, and what
// the app asks of the volume that holds a path: its mount point, name,
// identifier and whether it is read-only.
namespace vorlo::MountTable {

struct Mount {
    std::string mountPoint;
    // The file-system type name ("ext4", "vfat", "nfs4", ...).
    std::string fileSystemType;
    bool isReadOnly = false;
    friend bool operator==(const Mount&, const Mount&) = default;
};

// The lines of a mountinfo file, in order; lines that do not parse are left out.
std::vector<Mount> parse(std::string_view mountinfo);
// This process's mount table (/proc/self/mountinfo); empty when unreadable.
std::vector<Mount> mounts();

// The mount point of the volume that holds `path` (links followed): the
// longest mount point that is the path or holds it. Nothing when the path
// cannot be resolved.
std::optional<std::string> mountPoint(const std::string& path);
// The volume's name as a file manager shows it: its mount point's last
// component ("/" has none). Nothing when it cannot be learned.
std::optional<std::string> volumeName(const std::string& path);
// The file-system UUID of the volume holding `path` (from /dev/disk/by-uuid);
// nothing when it has none or cannot be learned.
std::optional<std::string> volumeUUID(const std::string& path);
// Whether the volume holding `path` is mounted read-only; true when that
// cannot be learned.
bool isReadOnly(const std::string& path);

// Calls `onChange` on a thread of its own each time the mount table changes
// (the kernel wakes a poll on the table; nothing is polled on a timer), until
// the watch goes away.
class Watch {
  public:
    explicit Watch(std::function<void()> onChange, std::string table = "/proc/self/mountinfo");
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace vorlo::MountTable
