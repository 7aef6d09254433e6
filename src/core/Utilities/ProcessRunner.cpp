#include "core/Utilities/ProcessRunner.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "core/Utilities/Executor.hpp"

extern char** environ;

namespace vorlo::ProcessRunner {

namespace {

using SteadyClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::size_t kReadBufferSize = 65536;
constexpr auto kPollInterval = 250ms;
// How often the exit of a child that already closed both pipes is checked
// when the kernel offers no process descriptor to wait on.
constexpr auto kExitCheckInterval = 10ms;
// How long the child gets after SIGTERM, and after SIGKILL, before the next step.
constexpr auto kEscalationGrace = 2s;
// Longest time-out honoured; keeps the deadline arithmetic finite.
constexpr double kMaxTimeoutSeconds = 100.0 * 365 * 24 * 3600;

// Collects the children the runner gave up on, whenever they end. One thread
// for the whole process, started on first use and joined when it exits.
class Reaper {
  public:
    static Reaper& shared() {
        static Reaper reaper;
        return reaper;
    }

    void adopt(pid_t pid) {
        {
            std::lock_guard guard(lock_);
            pids_.push_back(pid);
        }
        adopted_.notify_one();
    }

  private:
    Reaper() : thread_([this](std::stop_token stop) { loop(stop); }) {}

    void loop(std::stop_token stop) {
        std::unique_lock guard(lock_);
        while (!stop.stop_requested()) {
            std::erase_if(pids_, [](pid_t pid) {
                int raw = 0;
                const pid_t collected = ::waitpid(pid, &raw, WNOHANG);
                return collected == pid || (collected < 0 && errno == ECHILD);
            });
            if (pids_.empty()) {
                adopted_.wait(guard, stop, [this] { return !pids_.empty(); });
            } else {
                adopted_.wait_for(guard, stop, kReapInterval, [] { return false; });
            }
        }
    }

    static constexpr auto kReapInterval = 50ms;
    std::mutex lock_;
    std::condition_variable_any adopted_;
    std::vector<pid_t> pids_;
    std::jthread thread_;  // last: it stops and joins before the rest goes
};

bool isValidUTF8(const std::string& bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) {
                low = 0xA0;  // no overlong forms
            } else if (c == 0xED) {
                high = 0x9F;  // no surrogates
            }
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) {
                low = 0x90;
            } else if (c == 0xF4) {
                high = 0x8F;  // nothing above U+10FFFF
            }
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(length) > n) {
            return false;
        }
        if (s[i + 1] < low || s[i + 1] > high) {
            return false;
        }
        for (int k = 2; k < length; ++k) {
            if (s[i + k] < 0x80 || s[i + k] > 0xBF) {
                return false;
            }
        }
        i += static_cast<std::size_t>(length);
    }
    return true;
}

void makeNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    }
}

void closeIfOpen(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// A pipe whose ends are close-on-exec (so programs started at the same time
// by other threads never inherit them) and never one of the standard
// descriptors 0-2 (so wiring the child's standard streams cannot clobber them).
bool makePipe(int fds[2]) {
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    for (int k = 0; k < 2; ++k) {
        if (fds[k] < 3) {
            const int moved = ::fcntl(fds[k], F_DUPFD_CLOEXEC, 3);
            if (moved < 0) {
                ::close(fds[0]);
                ::close(fds[1]);
                return false;
            }
            ::close(fds[k]);
            fds[k] = moved;
        }
    }
    return true;
}

// The started child. Its exit is noticed without collecting it, so its pid
// (which is also its process-group number) stays reserved while the runner may
// still signal the group; it is collected exactly once, at the end.
class Child {
  public:
    explicit Child(pid_t pid) : pid_(pid) {
#ifdef SYS_pidfd_open
        // Readable when the child ends; without it (older kernels) the exit is
        // checked on a short timer instead.
        pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#endif
    }
    ~Child() {
        closeIfOpen(pidfd_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    int pidfd() const {
        return exited_ ? -1 : pidfd_;
    }
    bool exited() const {
        return exited_;
    }
    std::int32_t status() const {
        return status_;
    }

    bool checkExited() {
        if (exited_) {
            return true;
        }
        siginfo_t info{};
        int rc = 0;
        do {
            rc = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
        } while (rc < 0 && errno == EINTR);
        if (rc == 0 && info.si_pid == pid_) {
            exited_ = true;
            // The exit code for a normal exit, the signal number otherwise.
            status_ = info.si_status;
        } else if (rc < 0 && errno == ECHILD) {
            // Collected behind our back (SIGCHLD ignored by the process): the
            // status is lost and the group number may no longer be ours.
            exited_ = true;
            collected_ = true;
            status_ = -1;
        }
        return exited_;
    }

    // Signals the child's whole process group, so helpers it started (and
    // that hold the pipes) end with it.
    void signalGroup(int signal) {
        if (collected_) {
            return;
        }
        if (::kill(-pid_, signal) != 0 && !exited_) {
            ::kill(pid_, signal);
        }
    }

    // Collects the child. One that has not ended (the runner gave up) is
    // handed to the reaper, which collects it whenever it ends, so none is
    // left as a zombie.
    void collect() {
        if (collected_) {
            return;
        }
        collected_ = true;
        if (exited_) {
            int raw = 0;
            while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
            }
            return;
        }
        Reaper::shared().adopt(pid_);
    }

  private:
    pid_t pid_;
    int pidfd_ = -1;
    bool exited_ = false;
    bool collected_ = false;
    std::int32_t status_ = -1;
};

struct DrainResult {
    std::string stdout_;
    std::string stderr_;
    bool timedOut = false;
    // Both pipes reached end of file and the child ended.
    bool reachedEOF = false;
};

// Reads one pipe until it would block; true when the pipe is finished.
bool drainReadable(int fd, std::vector<char>& buffer, std::string& append) {
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n > 0) {
            append.append(buffer.data(), static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0) {
            return true;
        }
        if (errno == EINTR) {
            continue;
        }
        return errno != EAGAIN && errno != EWOULDBLOCK;
    }
}

DrainResult drainPipes(Child& child, int stdoutFD, int stderrFD, double timeout,
                       std::stop_token stop) {
    DrainResult result;
    // A stop request wakes the wait at once and ends the child as a time-out
    // would (without counting as one).
    int wakeFD = -1;
    if (stop.stop_possible()) {
        wakeFD = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    }
    // Closed only after the callback below is gone (declared first, ends last).
    struct CloseWake {
        int& fd;
        ~CloseWake() { closeIfOpen(fd); }
    } closeWake{wakeFD};
    std::stop_callback wake(stop, [wakeFD] {
        const std::uint64_t one = 1;
        if (wakeFD >= 0) {
            (void)!::write(wakeFD, &one, sizeof one);
        }
    });
    // A time-out that is not a positive number (zero, negative, NaN) ends at once.
    const double seconds = timeout > 0 ? std::min(timeout, kMaxTimeoutSeconds) : 0.0;
    auto deadline = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                             std::chrono::duration<double>(seconds));
    std::vector<char> buffer(kReadBufferSize, 0);
    bool stdoutOpen = true;
    bool stderrOpen = true;
    bool terminateSent = false;
    bool killSent = false;

    for (;;) {
        child.checkExited();
        if (!stdoutOpen && !stderrOpen && child.exited()) {
            result.reachedEOF = true;
            return result;
        }
        const auto now = SteadyClock::now();
        const bool stopping = !terminateSent && stop.stop_requested();
        if (now >= deadline || stopping) {
            if (!terminateSent) {
                // A child that already ended on its own finished in time; only
                // what it left running is being ended here.
                if (!child.exited() && !stopping) {
                    result.timedOut = true;
                }
                child.signalGroup(SIGTERM);
                terminateSent = true;
                deadline = now + kEscalationGrace;
                continue;
            }
            if (!killSent) {
                child.signalGroup(SIGKILL);
                killSent = true;
                deadline = now + kEscalationGrace;
                continue;
            }
            return result;
        }

        pollfd fds[4];
        nfds_t count = 0;
        if (wakeFD >= 0 && !terminateSent) {
            fds[count++] = {wakeFD, POLLIN, 0};
        }
        if (stdoutOpen) {
            fds[count++] = {stdoutFD, POLLIN, 0};
        }
        if (stderrOpen) {
            fds[count++] = {stderrFD, POLLIN, 0};
        }
        auto wait = std::min<SteadyClock::duration>(kPollInterval, deadline - now);
        if (child.pidfd() >= 0) {
            fds[count++] = {child.pidfd(), POLLIN, 0};
        } else if (!child.exited() && !stdoutOpen && !stderrOpen) {
            wait = std::min<SteadyClock::duration>(wait, kExitCheckInterval);
        }
        const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
        const int rc = ::poll(fds, count, static_cast<int>(std::max<long long>(waitMs, 0)));
        if (rc == 0) {
            continue;
        }
        if (rc < 0) {
            if (errno == EINTR) {
                continue;
            }
            result.timedOut = true;
            return result;
        }
        for (nfds_t k = 0; k < count; ++k) {
            if (fds[k].revents == 0) {
                continue;
            }
            if (fds[k].fd == stdoutFD && stdoutOpen) {
                stdoutOpen = !drainReadable(stdoutFD, buffer, result.stdout_);
            } else if (fds[k].fd == stderrFD && stderrOpen) {
                stderrOpen = !drainReadable(stderrFD, buffer, result.stderr_);
            }
        }
    }
}

struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

std::string Output::stdoutText() const {
    return isValidUTF8(stdout_) ? stdout_ : std::string();
}

std::string Output::stderrText() const {
    return isValidUTF8(stderr_) ? stderr_ : std::string();
}

int spawn(const std::string& executablePath, const std::vector<std::string>& arguments,
          const std::optional<Environment>& environment, int stdoutFD, int stderrFD, int& pid) {
    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, stdoutFD, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, stderrFD, STDERR_FILENO);
    // Its own process group, so a time-out reaches everything it started;
    // no blocked signals and default dispositions, whatever this process uses.
    sigset_t noSignals;
    sigset_t allSignals;
    sigemptyset(&noSignals);
    sigfillset(&allSignals);
    posix_spawnattr_setflags(
        &setup.attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&setup.attributes, 0);
    posix_spawnattr_setsigmask(&setup.attributes, &noSignals);
    posix_spawnattr_setsigdefault(&setup.attributes, &allSignals);

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(executablePath.c_str()));
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    std::vector<std::string> envStrings;
    std::vector<char*> envp;
    char** envPointer = environ;
    if (environment) {
        envStrings.reserve(environment->size());
        for (const auto& [name, value] : *environment) {
            envStrings.push_back(name + "=" + value);
        }
        for (auto& entry : envStrings) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        envPointer = envp.data();
    }
    pid_t child = -1;
    const int error = ::posix_spawn(&child, executablePath.c_str(), &setup.actions,
                                    &setup.attributes, argv.data(), envPointer);
    pid = error == 0 ? static_cast<int>(child) : -1;
    return error;
}

bool makeOutputPipe(int fds[2]) {
    return makePipe(fds);
}

std::optional<Output> run(const std::string& executablePath,
                          const std::vector<std::string>& arguments, double timeout,
                          const std::optional<Environment>& environment, std::stop_token stop) {
    int outPipe[2];
    int errPipe[2];
    if (!makePipe(outPipe)) {
        return std::nullopt;
    }
    if (!makePipe(errPipe)) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return std::nullopt;
    }

    int pid = -1;
    const int spawnError =
        spawn(executablePath, arguments, environment, outPipe[1], errPipe[1], pid);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (spawnError != 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        return std::nullopt;
    }

    makeNonBlocking(outPipe[0]);
    makeNonBlocking(errPipe[0]);
    Child child(static_cast<pid_t>(pid));
    DrainResult drained = drainPipes(child, outPipe[0], errPipe[0], timeout, std::move(stop));
    ::close(outPipe[0]);
    ::close(errPipe[0]);

    Output output;
    output.stdout_ = std::move(drained.stdout_);
    output.stderr_ = std::move(drained.stderr_);
    child.checkExited();
    if (child.exited()) {
        output.status = child.status();
        output.timedOut = drained.timedOut;
    } else {
        // Gave up on a child that would not end: no status to report.
        output.status = -1;
        output.timedOut = true;
    }
    child.collect();
    return output;
}

std::future<std::optional<Output>> runAsync(std::string executablePath,
                                            std::vector<std::string> arguments, double timeout,
                                            std::optional<Environment> environment) {
    // The environment is read here, on the caller's thread and at the moment
    // of the request: a run may start on the pool long after its caller moved
    // on, and must then neither see later changes nor read the process's
    // environment while another thread changes it.
    if (!environment) {
        environment = processEnvironment();
    }
    return Executor::shared().async([executablePath = std::move(executablePath),
                                     arguments = std::move(arguments), timeout,
                                     environment = std::move(environment)] {
        return run(executablePath, arguments, timeout, environment);
    });
}

Environment processEnvironment() {
    Environment environment;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            continue;
        }
        environment.emplace(std::string(text.substr(0, equals)),
                            std::string(text.substr(equals + 1)));
    }
    return environment;
}

}  // namespace vorlo::ProcessRunner
