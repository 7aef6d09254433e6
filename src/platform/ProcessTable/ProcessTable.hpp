#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ProcessTable/ListedProcess.hpp"

namespace vorlo {

// What the system reads of one running process.
struct ProcessInfo {
    int pid = 0;
    int parentPid = 0;
    int uid = -1;
    // The short command name the kernel keeps (at most 15 characters on Linux).
    std::string name;
    // The resolved path of the running executable; empty when it cannot be read
    // (another user's process, a kernel thread).
    std::string executablePath;
    // The current working directory; nothing when it cannot be read.
    std::optional<std::string> workingDirectory;
    std::vector<std::string> arguments;
    // When it started (see `processStartTime`); 0 when unknown.
    std::uint64_t startTime = 0;
};

// When the process `pid` started, in the kernel's clock ticks since boot
// (/proc/<pid>/stat's 22nd field): with the pid, it names one process, since a
// pid the kernel hands out again belongs to a later start. Nothing when the
// process is gone.
std::optional<std::uint64_t> processStartTime(int pid);

// The table of running processes. Processes that cannot be read (another
// user's, or gone while being read) are left out or carry empty fields.
class ProcessTable {
  public:
    virtual ~ProcessTable() = default;
    virtual std::vector<ProcessInfo> processes() const = 0;
    virtual std::optional<ProcessInfo> process(int pid) const = 0;
    virtual bool isAlive(int pid) const;
    // The process under `pid` as a listing that a quit request can go
    // through (see `ListedProcess`), when it is the one that started at
    // `startTime` (the start a read of this table saw; 0: whichever runs
    // there now); nothing otherwise.
    virtual std::optional<ListedProcess> listed(int pid, std::uint64_t startTime) const = 0;

    // The table the system reads: the machine's own, or the one a test put
    // in place. The object stays the same when a test replaces the table, so
    // what holds it reads the replacement.
    static const ProcessTable& live();
    // The machine's own table (/proc on Linux), whatever a test put in place.
    static const ProcessTable& system();
    // Replaces what `live()` reads (nothing: back to the machine's own) and
    // gives back the replacement it takes the place of.
    static const ProcessTable* setLiveForTesting(const ProcessTable* table);
};

// A fixed table for tests.
class FakeProcessTable final : public ProcessTable {
  public:
    FakeProcessTable() = default;
    explicit FakeProcessTable(std::vector<ProcessInfo> entries) : entries(std::move(entries)) {}
    std::vector<ProcessInfo> processes() const override { return entries; }
    std::optional<ProcessInfo> process(int pid) const override;
    // A listing without a handle: the pids of a fixed table are not this
    // machine's, so nothing listed from it is ever signalled.
    std::optional<ListedProcess> listed(int pid, std::uint64_t startTime) const override;

    std::vector<ProcessInfo> entries;
};

}  // namespace vorlo
