#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/ProcessTable/ProcessHandle.hpp"

namespace vorlo {

// A process as a listing saw it: its pid, when it started (see
// `processStartTime`) and a handle on it taken when it was listed. The
// handle is what a quit request goes through, so a pid the kernel hands out
// again, however soon, is never signalled for the listed process.
struct ListedProcess {
    int pid = 0;
    // 0 when unknown.
    std::uint64_t startTime = 0;
    // Opened when the process was listed and shared by every copy of the
    // listing (it closes with the last one). Nothing where the system has no
    // process handles, or for a listing of a table that is not this
    // machine's: such a listing is never signalled.
    std::shared_ptr<const ProcessHandle> handle;

    // The process that runs under `pid` now, with its handle; nothing when
    // there is none, when it ended while being listed, or when it did not
    // start at `readStart` (the start a read of the process table saw; 0:
    // whichever runs there now).
    static std::optional<ListedProcess> of(int pid, std::uint64_t readStart = 0);

    // Asks the listed process to quit with SIGTERM (never a forced kill): only
    // the user's own, never this process or the system's first, only while
    // the pid still names the process that started then, and only through
    // the handle taken at the listing. False when nothing was delivered.
    bool requestQuit() const;

    // The same process: the same pid and start, whichever handle each holds.
    friend bool operator==(const ListedProcess& a, const ListedProcess& b) {
        return a.pid == b.pid && a.startTime == b.startTime;
    }
};

}  // namespace vorlo
