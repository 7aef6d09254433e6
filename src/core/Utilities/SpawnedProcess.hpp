#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Expected/Expected.hpp"
#include "platform/FileSystem/PlatformError.hpp"

namespace vorlo {

// A program started through the process runner to be read while it runs
// (a scanner whose output is long): its standard output and standard error
// share one pipe, its standard input is the null device and it leads a process
// group of its own. No time-out: it runs until it ends or is asked to stop.
class SpawnedProcess {
  public:
    // Starts the program; the platform error when it cannot be started or the
    // pipe cannot be made.
    static Expected<std::shared_ptr<SpawnedProcess>, PlatformError> start(
        const std::string& executablePath, const std::vector<std::string>& arguments);

    ~SpawnedProcess();
    SpawnedProcess(const SpawnedProcess&) = delete;
    SpawnedProcess& operator=(const SpawnedProcess&) = delete;

    // Blocks until output arrives; the number of bytes read, 0 at the end of
    // the output, or -1 when the pipe failed.
    std::ptrdiff_t read(char* buffer, std::size_t size);

    // Asks the program (and what it started) to end with SIGTERM, unless it
    // has already ended; no forced kill follows. Callable from any thread.
    void terminate();
    int pid() const { return pid_; }

    // Blocks until the program ends and collects it: its exit code, or the
    // number of the signal that ended it.
    std::int32_t wait();

  private:
    SpawnedProcess(int pid, int outputFD) : pid_(pid), outputFD_(outputFD) {}

    mutable std::mutex lock_;
    int pid_;
    int outputFD_;
    // Ended (still uncollected, so its number stays reserved) and collected.
    bool ended_ = false;
    bool collected_ = false;
    std::int32_t status_ = -1;
};

}  // namespace vorlo
