#pragma once

#include <optional>

namespace vorlo {

// An open handle on one process (a pidfd on Linux). It names that process for
// good: once the process has ended and been reaped, a signal through it
// reaches nothing, even when the pid has gone to another process. The handle
// is closed with the object; moving it hands the handle over.
class ProcessHandle {
  public:
    // A handle on the process that runs under `pid` now; nothing when none
    // runs there, or when the system has no process handles.
    static std::optional<ProcessHandle> open(int pid);

    ProcessHandle(ProcessHandle&& other) noexcept;
    ProcessHandle& operator=(ProcessHandle&& other) noexcept;
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;
    ~ProcessHandle();

    // Sends `signal` to the process the handle names; false when it was not
    // delivered (the process has been reaped, or it is not this user's to
    // signal).
    bool sendSignal(int signal) const;

  private:
    explicit ProcessHandle(int descriptor) : descriptor_(descriptor) {}
    void close() noexcept;

    int descriptor_ = -1;
};

}  // namespace vorlo
