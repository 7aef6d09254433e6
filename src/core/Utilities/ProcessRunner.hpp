#pragma once

#include <cstdint>
#include <future>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

// Starts outside programs (du, git, simctl, ...) directly, never through a
// shell: the program is an absolute path and its arguments are passed as a
// list, exactly as given.
namespace vorlo::ProcessRunner {

// The result of one finished run.
struct Output {
    // The child's termination status: its exit code, or the number of the
    // signal that ended it; -1 when the runner gave up before it could collect
    // the child.
    std::int32_t status = 0;
    // Everything the child wrote to standard output and standard error, in
    // order, as raw bytes. (Named with a trailing underscore because the C
    // library may define stdout and stderr as macros.)
    std::string stdout_;
    std::string stderr_;
    // True when the deadline passed while the child itself was still running.
    bool timedOut = false;

    // The buffer as UTF-8 text; a buffer that is not valid UTF-8 gives "".
    std::string stdoutText() const;
    std::string stderrText() const;
    bool succeeded() const { return !timedOut && status == 0; }
};

using Environment = std::map<std::string, std::string>;

// This process's environment, read afresh. Entries without "=" or with an
// empty name are left out; of a name set twice the first value counts.
Environment processEnvironment();

// Starts the program in a process group of its own, with standard input on
// the null device and standard output and error on the given descriptors
// (which the caller keeps and closes). Returns 0 and sets `pid`, or returns the
// error number of the failed start. For callers that read a program's output
// while it runs; `run` is built on it.
int spawn(const std::string& executablePath, const std::vector<std::string>& arguments,
          const std::optional<Environment>& environment, int stdoutFD, int stderrFD, int& pid);

// A pipe whose ends are close-on-exec and never one of the standard
// descriptors 0-2; false when none could be made.
bool makeOutputPipe(int fds[2]);

// Runs the program and blocks until it ends or the time-out escalation
// finishes (`timeout` seconds, then SIGTERM to the child's process group, 2 s
// later SIGKILL, 2 s later the runner gives up). No value when the program
// cannot be started. With `environment`, the child sees exactly those
// variables; without it, this process's environment. A request on `stop`
// starts the same escalation at once (the output is then not `timedOut`).
std::optional<Output> run(const std::string& executablePath,
                          const std::vector<std::string>& arguments, double timeout,
                          const std::optional<Environment>& environment = std::nullopt,
                          std::stop_token stop = {});

// `run` on the shared executor; the future holds its result. Dropping the
// future neither blocks nor stops the child: the run goes on to its own end.
// Without `environment`, the child sees this process's environment as it was
// when runAsync was called.
std::future<std::optional<Output>> runAsync(std::string executablePath,
                                            std::vector<std::string> arguments, double timeout,
                                            std::optional<Environment> environment = std::nullopt);

}  // namespace vorlo::ProcessRunner
