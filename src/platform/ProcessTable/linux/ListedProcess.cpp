#include "platform/ProcessTable/ListedProcess.hpp"

#include <signal.h>
#include <unistd.h>

#include "platform/ProcessTable/ProcessTable.hpp"

namespace vorlo {

namespace {

// Read from the machine's own table: a handle only ever names one of its
// processes.
bool isOwnProcess(int pid) {
    const auto info = ProcessTable::system().process(pid);
    return info && info->uid == static_cast<int>(::getuid()) && pid != ::getpid();
}

}  // namespace

std::optional<ListedProcess> ListedProcess::of(int pid, std::uint64_t readStart) {
    const auto started = processStartTime(pid);
    if (!started || (readStart != 0 && *started != readStart)) {
        return std::nullopt;
    }
    auto handle = ProcessHandle::open(pid);
    // The pid may have gone to another process between reading the start and
    // opening the handle: the handle is the listed process's only if the pid
    // still shows the same start once it is open.
    if (processStartTime(pid) != started) {
        return std::nullopt;
    }
    ListedProcess listed{pid, *started, nullptr};
    if (handle) {
        listed.handle = std::make_shared<const ProcessHandle>(std::move(*handle));
    }
    return listed;
}

bool ListedProcess::requestQuit() const {
    if (!handle || pid <= 1 || startTime == 0 || !isOwnProcess(pid)) {
        return false;
    }
    // The start still matches while the handle's process is alive; the
    // signal through the handle reaches nothing once it has been reaped.
    return processStartTime(pid) == startTime && handle->sendSignal(SIGTERM);
}

}  // namespace vorlo
