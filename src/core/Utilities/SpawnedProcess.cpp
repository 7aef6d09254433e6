/*
 * Starts a child process, streams its output through a pipe and collects its exit status. The
 * usual order is `start`, `read` until it returns 0, then `wait`; the destructor stops and
 * collects a child that was not waited for. `lock_` guards the end flags, so `terminate` sends no
 * signal once the end has been noted.
 */
#include "core/Utilities/SpawnedProcess.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "core/Utilities/ProcessRunner.hpp"

namespace vorlo {

Expected<std::shared_ptr<SpawnedProcess>, PlatformError> SpawnedProcess::start(
    const std::string& executablePath, const std::vector<std::string>& arguments) {
    int fds[2];
    if (!ProcessRunner::makeOutputPipe(fds)) {
        return unexpected(PlatformError::posix(errno));
    }
    int pid = -1;
    const int error =
        ProcessRunner::spawn(executablePath, arguments, std::nullopt, fds[1], fds[1], pid);
    // This end belongs to the child alone, so its end of output reads as the
    // end of file here.
    const int closeError = ::close(fds[1]) == 0 ? 0 : errno;
    if (error != 0) {
        ::close(fds[0]);
        return unexpected(PlatformError::posix(error));
    }
    std::shared_ptr<SpawnedProcess> process(new SpawnedProcess(pid, fds[0]));
    // The child is already running here, so it is stopped and collected before the error is
    // returned.
    if (closeError != 0) {
        process->terminate();
        process->wait();
        return unexpected(PlatformError::posix(closeError));
    }
    return process;
}

SpawnedProcess::~SpawnedProcess() {
    ::close(outputFD_);
    // The read end is closed first, so a child blocked on a full pipe gets a write error instead
    // of holding up the wait.
    if (!collected_) {
        terminate();
        wait();
    }
}

std::ptrdiff_t SpawnedProcess::read(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(outputFD_, buffer, size);
        if (n >= 0 || errno != EINTR) {
            return n;
        }
    }
}

void SpawnedProcess::terminate() {
    std::lock_guard guard(lock_);
    if (ended_) {
        return;
    }
    // The negative number addresses the whole process group; if that fails, the child alone is
    // signalled.
    if (::kill(-pid_, SIGTERM) != 0) {
        ::kill(pid_, SIGTERM);
    }
}

std::int32_t SpawnedProcess::wait() {
    {
        std::lock_guard guard(lock_);
        if (collected_) {
            return status_;
        }
    }
    // Waits without collecting, so the number cannot be reused while a stop
    // request may still be sent to it.
    siginfo_t info{};
    int rc = 0;
    // `lock_` is not held while blocking, otherwise `terminate` could not get in to stop the
    // child.
    do {
        rc = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT);
    } while (rc < 0 && errno == EINTR);
    std::lock_guard guard(lock_);
    ended_ = true;
    status_ = rc == 0 ? info.si_status : -1;
    int raw = 0;
    while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    collected_ = true;
    return status_;
}

}  // namespace vorlo
