#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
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

}  // namespace vorlo::testing
