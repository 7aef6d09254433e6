#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace vorlo::testing {

// Runs `body(i)` in `count` forked processes at once and waits for them all;
// true when every one returned true. A child ends with _exit, so nothing of
// the test process (its temporary folders, its listeners) runs twice.
inline bool inChildProcesses(int count, const std::function<bool(int)>& body) {
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t child = ::fork();
        if (child < 0) {
            break;
        }
        if (child == 0) {
            ::_exit(body(i) ? 0 : 1);
        }
        children.push_back(child);
    }
    bool allSucceeded = static_cast<int>(children.size()) == count;
    for (pid_t child : children) {
        int status = 0;
        allSucceeded = ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                       WEXITSTATUS(status) == 0 && allSucceeded;
    }
    return allSucceeded;
}

// Runs `body` in a forked process and waits for it at most `limit`: its
// answer; nothing when it did not end in time (it is then killed) or did not
// end by itself (a crash). A body that may block for good cannot hold the test.
inline std::optional<bool> inChildProcessWithin(std::chrono::milliseconds limit,
                                                const std::function<bool()>& body) {
    const pid_t child = ::fork();
    if (child < 0) {
        return std::nullopt;
    }
    if (child == 0) {
        ::_exit(body() ? 0 : 1);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!WIFEXITED(status)) {
        return std::nullopt;
    }
    return WEXITSTATUS(status) == 0;
}

}  // namespace vorlo::testing
