#include "platform/ProcessTable/ListedProcess.hpp"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/ProcessTable/ProcessTable.hpp"

namespace vorlo {

namespace {

bool isOwnProcess(int pid) {
    const auto info = ProcessTable::live().process(pid);
    return info && info->uid == static_cast<int>(::getuid()) && pid != ::getpid();
}

}  // namespace

std::optional<ListedProcess> ListedProcess::of(int pid) {
    const auto started = processStartTime(pid);
    if (!started) {
        return std::nullopt;
    }
    return ListedProcess{pid, *started};
}

bool ListedProcess::requestQuit() const {
    if (pid <= 1 || startTime == 0 || !isOwnProcess(pid)) {
        return false;
    }
    // The handle names one process for good; it is the listed one only if it
    // started when the listed one did (checked after it was taken, so a pid
    // reused in between shows as another start).
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        return false;
    }
    const bool same = processStartTime(pid) == startTime && isOwnProcess(pid);
    const bool sent = same && ::syscall(SYS_pidfd_send_signal, pidfd, SIGTERM, nullptr, 0) == 0;
    ::close(pidfd);
    return sent;
}

}  // namespace vorlo
