/*
 * Runs real scripts and system tools through ProcessRunner and checks the status, both output
 * streams, the timed-out flag and which processes are left behind. Most tests write a script into
 * a temporary folder and run it with a limit in seconds. Where timing matters they also measure
 * the elapsed time, with margins for a slow machine. Scripts that print their pid let processGone
 * look the process up afterwards and so show whether the runner collected its child.
 */
#include "core/Utilities/ProcessRunner.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <future>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "core/Utilities/Executor.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

using testing::TempDir;
using SteadyClock = std::chrono::steady_clock;

double secondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

// Reads the State line the kernel gives for the process, where Z marks one that has ended but is
// not yet collected. If the status file cannot be opened, no line is read and the answer is false.
bool isZombie(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("State:", 0) == 0) {
            return line.find('Z') != std::string::npos;
        }
    }
    return false;
}

// True once no process has the pid; with `zombieCounts`, also while it is an
// ended process that its (adoptive) parent has not collected yet.
bool processGone(pid_t pid, double waitSeconds = 0, bool zombieCounts = false) {
    const auto start = SteadyClock::now();
    for (;;) {
        // Signal 0 delivers nothing and just tests whether the pid exists. Any error other than
        // ESRCH, such as a missing permission, means the process is still there. A zombie also
        // still exists for this call, so without zombieCounts a true result proves that the child
        // was collected.
        if ((::kill(pid, 0) != 0 && errno == ESRCH) || (zombieCounts && isZombie(pid))) {
            return true;
        }
        // The check comes before the time test, so a wait of 0 still looks once.
        if (secondsSince(start) >= waitSeconds) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Gives the same text as seq: one number per line, with a newline after the last.
std::string numbers(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) {
        text += std::to_string(i) + "\n";
    }
    return text;
}

TEST(ProcessRunnerTests, ProgramThatCannotStartGivesNoOutput) {
    TempDir dir;
    std::string notExecutable = dir.writeFile("plain.txt", "echo hi\n");
    // A missing file, a file without execute permission and a folder all give no output object at
    // all, which keeps them apart from a program that ran and failed.
    EXPECT_FALSE(ProcessRunner::run(dir / "missing-tool", {}, 5));
    EXPECT_FALSE(ProcessRunner::run(notExecutable, {}, 5));
    EXPECT_FALSE(ProcessRunner::run(dir.path(), {}, 5));
}

TEST(ProcessRunnerTests, QuietSuccessAndPlainFailure) {
    TempDir dir;
    auto ok = ProcessRunner::run(dir.writeScript("ok", "exit 0"), {}, 5);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 0);
    EXPECT_TRUE(ok->stdout_.empty());
    EXPECT_TRUE(ok->stderr_.empty());
    EXPECT_FALSE(ok->timedOut);
    EXPECT_TRUE(ok->succeeded());

    auto failed = ProcessRunner::run(dir.writeScript("fail", "echo oops >&2; exit 1"), {}, 5);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 1);
    EXPECT_EQ(failed->stderrText(), "oops\n");
    EXPECT_FALSE(failed->timedOut);
    EXPECT_FALSE(failed->succeeded());
}

TEST(ProcessRunnerTests, ArgumentsArePassedAsGivenWithoutAShell) {
    TempDir dir;
    // The brackets make word limits visible: the empty argument shows up as [] and "a b" stays in
    // one pair.
    std::string tool = dir.writeScript("args", R"(for a in "$@"; do printf '[%s]' "$a"; done)");
    auto out = ProcessRunner::run(tool, {"a b", "$HOME", "; rm -rf /", "", "*"}, 5);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->stdoutText(), "[a b][$HOME][; rm -rf /][][*]");
}

TEST(ProcessRunnerTests, OutputLargerThanAPipeOnBothStreamsArrivesWholeAndInOrder) {
    TempDir dir;
    // This is 468,894 bytes on standard output and 288,894 on standard error, far more than the 64
    // KiB a Linux pipe holds by default. A runner that read one stream to its end before the other
    // would hang, because the tool would be stuck writing to the full one.
    std::string tool =
        dir.writeScript("loud", "seq 1 40000; seq 1 50000 >&2; seq 40001 80000; exit 4");
    auto out = ProcessRunner::run(tool, {}, 30);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->status, 4);
    EXPECT_FALSE(out->timedOut);
    EXPECT_EQ(out->stdout_, numbers(1, 80000));
    EXPECT_EQ(out->stderr_, numbers(1, 50000));
}

TEST(ProcessRunnerTests, TimeOutTerminatesAndKeepsOutputFromBeforeAndAfterTheSignal) {
    TempDir dir;
    // The sleep runs in the background because a shell in wait acts on a trap at once, while with
    // a foreground command it first lets that command end.
    std::string tool =
        dir.writeScript("slow", "trap 'echo after; exit 3' TERM\necho before\nsleep 30 &\nwait");
    const auto start = SteadyClock::now();
    auto out = ProcessRunner::run(tool, {}, 1.0);
    ASSERT_TRUE(out);
    EXPECT_LT(secondsSince(start), 5.0);
    EXPECT_TRUE(out->timedOut);
    // The status is the code the trap chose, not the signal number, because the shell exited by
    // itself.
    EXPECT_EQ(out->status, 3);
    EXPECT_EQ(out->stdoutText(), "before\nafter\n");
    EXPECT_FALSE(out->succeeded());
}

TEST(ProcessRunnerTests, ExitingCleanlyAfterTheTimeOutStillIsNoSuccess) {
    TempDir dir;
    std::string tool = dir.writeScript("late", "trap 'exit 0' TERM\nsleep 30 &\nwait");
    auto out = ProcessRunner::run(tool, {}, 1.0);
    ASSERT_TRUE(out);
    // A status of 0 is not enough: succeeded must also look at timedOut.
    EXPECT_EQ(out->status, 0);
    EXPECT_TRUE(out->timedOut);
    EXPECT_FALSE(out->succeeded());
}

TEST(ProcessRunnerTests, ChildIgnoringTerminateIsKilledTwoSecondsLater) {
    TempDir dir;
    // An ignored signal stays ignored in the programs a shell starts, so neither the shell nor its
    // sleep reacts to the first signal.
    std::string tool = dir.writeScript("stubborn", "trap '' TERM\necho $$\nsleep 30");
    const auto start = SteadyClock::now();
    auto out = ProcessRunner::run(tool, {}, 1.0);
    const double elapsed = secondsSince(start);
    ASSERT_TRUE(out);
    // The 1 second limit plus 2 seconds of grace make 3 seconds; 2.9 leaves a little room for
    // rounding.
    EXPECT_GE(elapsed, 2.9);
    EXPECT_LT(elapsed, 7.0);
    EXPECT_TRUE(out->timedOut);
    // For a child ended by a signal, status holds the signal number, here 9.
    EXPECT_EQ(out->status, SIGKILL);
    EXPECT_TRUE(processGone(std::stoi(out->stdoutText())));
}

TEST(ProcessRunnerTests, ZeroTimeOutTerminatesBeforeWaiting) {
    TempDir dir;
    const auto start = SteadyClock::now();
    // With no time at all the script is still started and then ended, so there is a result with a
    // status and not an empty optional.
    auto out = ProcessRunner::run(dir.writeScript("sleeper", "sleep 30"), {}, 0);
    ASSERT_TRUE(out);
    EXPECT_LT(secondsSince(start), 5.0);
    EXPECT_TRUE(out->timedOut);
    EXPECT_EQ(out->status, SIGTERM);
}

TEST(ProcessRunnerTests, TextIsEmptyForInvalidUTF8ButBytesAreKept) {
    struct Case {
        std::string printed;  // printf format
        std::string bytes;
        bool valid;
    };
    // The invalid cases are bytes that never occur in UTF-8, a sequence cut after its first byte,
    // "/" spelled with two bytes, and a surrogate code point. One bad sequence empties the whole
    // text, including the readable part before it.
    const Case cases[] = {
        {R"(caf\303\251)", "caf\xC3\xA9", true},
        {R"(\360\237\223\201 box)", "\xF0\x9F\x93\x81 box", true},
        {R"(bad \377\376)", "bad \xFF\xFE", false},
        {R"(cut \303)", "cut \xC3", false},
        {R"(overlong \300\257)", "overlong \xC0\xAF", false},
        {R"(surrogate \355\240\200)", "surrogate \xED\xA0\x80", false},
    };
    TempDir dir;
    // The argument serves as the printf format, so the shell's printf turns the octal escapes into
    // raw bytes on both streams.
    std::string tool = dir.writeScript("print", R"(printf "$1"; printf "$1" >&2)");
    for (const auto& c : cases) {
        auto out = ProcessRunner::run(tool, {c.printed}, 5);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->stdout_, c.bytes);
        EXPECT_EQ(out->stdoutText(), c.valid ? c.bytes : "") << c.printed;
        EXPECT_EQ(out->stderrText(), c.valid ? c.bytes : "") << c.printed;
    }
}

TEST(ProcessRunnerTests, GivenEnvironmentIsTheWholeEnvironment) {
    testing::ScopedEnv inherited("GLIMBROOK_RUNNER_TEST", "from-parent");
    // The given map replaces the inherited variables and is not merged with them.
    auto own = ProcessRunner::run("/usr/bin/env", {}, 5, ProcessRunner::Environment{{"ONLY", "1"}});
    ASSERT_TRUE(own);
    EXPECT_EQ(own->stdoutText(), "ONLY=1\n");

    // An empty environment differs from none given: here the child gets no variables, while the
    // call without the argument below passes on the parent's.
    auto empty = ProcessRunner::run("/usr/bin/env", {}, 5, ProcessRunner::Environment{});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->stdoutText(), "");

    auto inheriting = ProcessRunner::run("/usr/bin/env", {}, 5);
    ASSERT_TRUE(inheriting);
    EXPECT_NE(inheriting->stdoutText().find("GLIMBROOK_RUNNER_TEST=from-parent\n"),
              std::string::npos);
}

TEST(ProcessRunnerTests, ChildThatClosesItsPipesButKeepsRunningEndsAtTheDeadline) {
    TempDir dir;
    std::string pidFile = dir / "pid";
    // The redirection closes both pipes early, so the runner sees the end of the output while the
    // child lives on. It must not take that for the end of the process. The pid goes to a file
    // because standard output is gone by then.
    std::string tool =
        dir.writeScript("detached", "echo $$ > '" + pidFile + "'\nexec >/dev/null 2>&1\nsleep 30");
    const auto start = SteadyClock::now();
    auto out = ProcessRunner::run(tool, {}, 1.0);
    ASSERT_TRUE(out);
    EXPECT_LT(secondsSince(start), 5.0);
    EXPECT_TRUE(out->timedOut);
    EXPECT_EQ(out->status, SIGTERM);
    std::ifstream pidIn(pidFile);
    pid_t pid = 0;
    ASSERT_TRUE(pidIn >> pid);
    EXPECT_TRUE(processGone(pid));
}

TEST(ProcessRunnerTests, FinishedChildIsCollectedRightAway) {
    TempDir dir;
    auto out = ProcessRunner::run(dir.writeScript("pid", "echo $$"), {}, 5);
    ASSERT_TRUE(out);
    // No waiting and no zombies allowed: the child must be collected by the time run returns.
    EXPECT_TRUE(processGone(std::stoi(out->stdoutText())));
}

TEST(ProcessRunnerTests, HelperHoldingThePipesIsEndedAndTheFinishedRunKeepsItsResult) {
    TempDir dir;
    // The helper inherits both pipes and outlives the tool by far.
    std::string tool = dir.writeScript("spawner", "sleep 30 &\necho $$ $!\nexit 0");
    const auto start = SteadyClock::now();
    auto out = ProcessRunner::run(tool, {}, 1.5);
    ASSERT_TRUE(out);
    EXPECT_LT(secondsSince(start), 5.0);
    // The tool itself had finished with 0 long before the limit, so ending its helper must not
    // turn the result into a timeout or change the status.
    EXPECT_EQ(out->status, 0);
    EXPECT_FALSE(out->timedOut);
    EXPECT_TRUE(out->succeeded());
    const std::string text = out->stdoutText();
    // The script prints its own pid, a space and the pid of the helper.
    const auto space = text.find(' ');
    ASSERT_NE(space, std::string::npos);
    EXPECT_TRUE(processGone(std::stoi(text.substr(0, space))));
    // The helper is no longer ours to collect: ended is enough.
    EXPECT_TRUE(processGone(std::stoi(text.substr(space + 1)), 2.0, true));
}

TEST(ProcessRunnerTests, HelperOutsideTheGroupMakesTheRunnerGiveUpButTheChildIsCollected) {
    TempDir dir;
    // setsid puts the helper into a session of its own, out of reach of the
    // group signals; it keeps the pipes open until it ends.
    std::string tool = dir.writeScript("escaper", "setsid sleep 30 &\necho $$ $!\nexit 7");
    const auto start = SteadyClock::now();
    auto out = ProcessRunner::run(tool, {}, 1.5);
    const double elapsed = secondsSince(start);
    ASSERT_TRUE(out);
    const std::string text = out->stdoutText();
    const auto space = text.find(' ');
    ASSERT_NE(space, std::string::npos);
    // The runner cannot reach this helper, so the test ends it here, ahead of the checks;
    // otherwise it would sleep on for the rest of its 30 seconds.
    const pid_t helper = std::stoi(text.substr(space + 1));
    ::kill(helper, SIGKILL);
    // With a limit of 1.5 seconds this means the runner waits about 4 seconds more for the pipes
    // before it gives up. The upper bound shows that it does not sit out the helper's 30 seconds.
    EXPECT_GE(elapsed, 5.4);
    EXPECT_LT(elapsed, 10.0);
    EXPECT_EQ(out->status, 7);
    EXPECT_FALSE(out->timedOut);
    EXPECT_TRUE(processGone(std::stoi(text.substr(0, space))));
}

TEST(ProcessRunnerTests, RunAsyncDeliversTheSameResult) {
    TempDir dir;
    auto future = ProcessRunner::runAsync(dir.writeScript("hello", "echo hello; exit 2"), {}, 5);
    auto out = future.get();
    ASSERT_TRUE(out);
    EXPECT_EQ(out->stdoutText(), "hello\n");
    EXPECT_EQ(out->status, 2);

    // A failed start also arrives through the future as an empty result, not as an exception.
    EXPECT_FALSE(ProcessRunner::runAsync(dir / "missing", {}, 5).get());
}

TEST(ProcessRunnerTests, RunAsyncGivesTheChildTheEnvironmentOfTheCall) {
    // Every worker of the pool is held, so the run starts only after the
    // environment has changed.
    Executor& pool = Executor::shared();
    const auto workers = static_cast<std::ptrdiff_t>(pool.workerCount());
    std::latch busy(workers);
    std::latch release(1);
    std::vector<std::future<void>> held;
    for (std::ptrdiff_t k = 0; k < workers; ++k) {
        // Each task counts itself in and then blocks, so busy opens once every worker is occupied
        // and a later task has to queue.
        held.push_back(pool.async([&] {
            busy.count_down();
            release.wait();
        }));
    }
    busy.wait();
    // Declared outside the block so that it outlives the variable set there for the call.
    std::future<std::optional<ProcessRunner::Output>> future;
    {
        testing::ScopedEnv atTheCall("GLIMBROOK_RUNNER_TEST", "at-the-call");
        future = ProcessRunner::runAsync("/usr/bin/env", {}, 5);
    }
    // The variable changes while the run is still queued, and the workers are released after that.
    // A runner that read the environment at the start of the child would pass on the later value.
    testing::ScopedEnv later("GLIMBROOK_RUNNER_TEST", "changed-later");
    release.count_down();
    auto out = future.get();
    // The tasks hold references to the two latches, so they are awaited before a failing assert
    // can leave the test.
    for (auto& task : held) {
        task.get();
    }
    ASSERT_TRUE(out);
    // The added newline lets the search match the variable at the start of a line even when it is
    // the first one printed.
    const std::string seen = "\n" + out->stdoutText();
    EXPECT_NE(seen.find("\nGLIMBROOK_RUNNER_TEST=at-the-call\n"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("changed-later"), std::string::npos) << seen;
}

}  // namespace
}  // namespace vorlo
