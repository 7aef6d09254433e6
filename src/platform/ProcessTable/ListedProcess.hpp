#pragma once

#include <cstdint>
#include <optional>

namespace vorlo {

// A process as a listing saw it: its pid and when it started (see
// `processStartTime`). Together they name one process for good, since a pid
// the kernel hands out again belongs to a later start.
struct ListedProcess {
    int pid = 0;
    // 0 when unknown.
    std::uint64_t startTime = 0;

    // The process that runs under `pid` now; nothing when there is none.
    static std::optional<ListedProcess> of(int pid);

    // Asks the listed process to quit with SIGTERM (never a forced kill): only
    // the user's own, never this process or the system's first, and only while
    // the pid still names the process that started then. The check and the
    // signal go through one process handle, so a pid reused after the listing
    // is never signalled. False when nothing was delivered.
    bool requestQuit() const;

    friend bool operator==(const ListedProcess&, const ListedProcess&) = default;
};

}  // namespace vorlo
