#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Memory running short, as the kernel's pressure stall information reports
// it: a trigger on a "memory.pressure" file wakes a poll when tasks stalled
// on memory for long enough within a window.
namespace vorlo::MemoryPressure {

// Tasks stalled on memory a tenth of a two-second window (a window an
// unprivileged process may set as well).
inline constexpr std::string_view kTrigger = "some 200000 2000000";

// The "memory.pressure" file of the session's cgroup: of the unified
// hierarchy's line in `selfCgroup` (a /proc/self/cgroup text), the user's
// service manager ("user@<uid>.service") that holds the process, else the
// process's own cgroup, below `unifiedMount`. Nothing without a unified
// hierarchy.
std::optional<std::string> sessionPressureFile(std::string_view selfCgroup,
                                               std::string_view unifiedMount, int uid);
// The files a trigger is tried on, in order: the session's cgroup's, then
// the system-wide one (/proc/pressure/memory).
std::vector<std::string> pressureFiles();

// Whether an open file is one of the kernel's pressure files: it lies on a
// cgroup2 or procfs file system. Nothing else is written a trigger: a
// user's regular file would lose its content to it, and a FIFO or a device
// would take it but never fire.
bool isKernelPressureFile(int fd);
using PressureFileCheck = std::function<bool(int fd)>;

// Opens the first of `files` that `isPressureFile` accepts and that takes the
// trigger (each opened without blocking, and judged before anything is
// written); the descriptor to poll, or -1 when none does (no pressure
// information, no permission, no pressure file of the kernel's), which one
// log line says.
int armTrigger(const std::vector<std::string>& files,
               const PressureFileCheck& isPressureFile = isKernelPressureFile);

// Calls `onPressure` on a thread of its own at each pressure event, until the
// watch goes away. Its loop waits on the one descriptor `arm` returns (polled
// for POLLPRI; -1: nothing is watched).
class Watch {
  public:
    using Arm = std::function<int()>;
    explicit Watch(
        std::function<void()> onPressure, Arm arm = [] { return armTrigger(pressureFiles()); });
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    // Whether a trigger is set and watched.
    bool isWatching() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace vorlo::MemoryPressure
