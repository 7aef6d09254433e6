/*
 * Keeps one process reachable through a pidfd, which names that process itself, so a signal cannot
 * reach a later process given the same number. Each descriptor has one owner: moves hand it over
 * and leave -1, the empty state in which closing does nothing and sending returns false.
 */
#include "platform/ProcessTable/ProcessHandle.hpp"

#include <sys/syscall.h>
#include <unistd.h>

#include <utility>

namespace vorlo {

std::optional<ProcessHandle> ProcessHandle::open(int pid) {
    if (pid <= 0) {
        return std::nullopt;
    }
    // Close-on-exec comes with every pidfd.
    const long descriptor = ::syscall(SYS_pidfd_open, pid, 0);
    if (descriptor < 0) {
        return std::nullopt;
    }
    return ProcessHandle(static_cast<int>(descriptor));
}

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
    // Without this check a self-move would close the descriptor it keeps.
    if (this != &other) {
        close();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

ProcessHandle::~ProcessHandle() {
    close();
}

void ProcessHandle::close() noexcept {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

bool ProcessHandle::sendSignal(int signal) const {
    return descriptor_ >= 0 &&
           ::syscall(SYS_pidfd_send_signal, descriptor_, signal, nullptr, 0) == 0;
}

}  // namespace vorlo
