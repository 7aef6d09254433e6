#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/ProcessTable/ListedProcess.hpp"
#include "platform/ProcessTable/ProcessTable.hpp"

using vorlo::ProcessTable;

TEST(ProcessTable, LiveTableReadsThisProcess) {
    const auto& table = ProcessTable::live();
    auto self = table.process(::getpid());
    ASSERT_TRUE(self.has_value());
    EXPECT_EQ(self->uid, static_cast<int>(::getuid()));
    EXPECT_EQ(self->parentPid, ::getppid());
    EXPECT_EQ(self->executablePath, std::filesystem::read_symlink("/proc/self/exe").string());
    EXPECT_EQ(self->workingDirectory, std::filesystem::current_path().string());
    ASSERT_FALSE(self->arguments.empty());
    EXPECT_TRUE(table.isAlive(::getpid()));

    bool listed = false;
    for (const auto& p : table.processes()) {
        listed = listed || p.pid == ::getpid();
    }
    EXPECT_TRUE(listed);
}

TEST(ProcessTable, MissingProcessReadsAsNothing) {
    const auto& table = ProcessTable::live();
    EXPECT_FALSE(table.process(0).has_value());
    EXPECT_FALSE(table.process(-5).has_value());
    EXPECT_FALSE(table.isAlive(0));
    vorlo::FakeProcessTable fake({{.pid = 42, .name = "Safari"}});
    EXPECT_TRUE(fake.isAlive(42));
    EXPECT_FALSE(fake.isAlive(43));
}

namespace {

using vorlo::ListedProcess;

int openDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// A child that waits to be signalled.
pid_t waitingChild() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    return child;
}

// How the child ended: the signal that ended it, 0 when it exited.
int endingSignal(pid_t child) {
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

}  // namespace

// The listing takes a handle on the process when it lists it; every copy
// shares it, a move hands it over, and the last one dropped closes it.
TEST(ListedProcess, HoldsAHandleFromTheListingUntilTheLastCopyIsDropped) {
    const pid_t child = waitingChild();
    ASSERT_GT(child, 0);
    const int before = openDescriptors();
    {
        auto listed = ListedProcess::of(child);
        ASSERT_TRUE(listed);
        EXPECT_EQ(listed->startTime, vorlo::processStartTime(child));
        ASSERT_TRUE(listed->handle);
        EXPECT_EQ(openDescriptors(), before + 1);
        // Not the process a read of the table saw start then: not listed.
        EXPECT_FALSE(ListedProcess::of(child, listed->startTime + 1));
        EXPECT_TRUE(ListedProcess::of(child, listed->startTime));
        EXPECT_EQ(openDescriptors(), before + 1);
        const ListedProcess copy = *listed;
        ListedProcess moved = std::move(*listed);
        EXPECT_EQ(moved, copy);
        EXPECT_EQ(openDescriptors(), before + 1);
        listed.reset();
        EXPECT_EQ(openDescriptors(), before + 1);  // the copy and the moved one still hold it
    }
    EXPECT_EQ(openDescriptors(), before);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// A live listed child is asked to quit; once it has ended and been reaped,
// its listing reaches nothing; a listing without a handle (a fixed table's)
// is never signalled.
TEST(ListedProcess, AQuitReachesTheListedProcessOnlyWhileItRuns) {
    const pid_t child = waitingChild();
    ASSERT_GT(child, 0);
    const auto listed = ListedProcess::of(child);
    ASSERT_TRUE(listed);
    EXPECT_FALSE((ListedProcess{child, listed->startTime, nullptr}.requestQuit()));
    EXPECT_TRUE(listed->requestQuit());
    EXPECT_EQ(endingSignal(child), SIGTERM);
    EXPECT_FALSE(listed->requestQuit());

    const pid_t reaped = waitingChild();
    ASSERT_GT(reaped, 0);
    const auto gone = ListedProcess::of(reaped);
    ASSERT_TRUE(gone);
    ::kill(reaped, SIGKILL);
    ASSERT_EQ(endingSignal(reaped), SIGKILL);
    EXPECT_FALSE(gone->requestQuit());

    vorlo::FakeProcessTable fixed({{.pid = 42, .name = "Safari", .startTime = 7}});
    EXPECT_EQ(fixed.listed(42, 7), (ListedProcess{42, 7, nullptr}));
    EXPECT_FALSE(fixed.listed(42, 0)->handle);
    EXPECT_FALSE(fixed.listed(42, 8));  // another start: not the process that was read
    EXPECT_FALSE(fixed.listed(43, 0));
}

namespace {

enum class ReuseOutcome { notSignalled = 0, signalled = 1, neverTheSameStart = 2, failed = 3 };

// In a pid namespace of its own (as its first process, with its own /proc):
// lists a child, ends and reaps it, and has the next child take its pid, until
// the two started in the same clock tick; then asks the listing to quit.
ReuseOutcome quitAfterThePidWasReused() {
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) {
        return ReuseOutcome::failed;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const pid_t first = waitingChild();
        const auto listed = ListedProcess::of(first);
        ::kill(first, SIGKILL);
        ::waitpid(first, nullptr, 0);
        std::ofstream("/proc/sys/kernel/ns_last_pid") << first - 1;
        const pid_t second = waitingChild();
        if (!listed || second != first) {
            ::kill(second, SIGKILL);
            ::waitpid(second, nullptr, 0);
            return ReuseOutcome::failed;
        }
        if (vorlo::processStartTime(second) == listed->startTime) {
            listed->requestQuit();
            ::usleep(20'000);
            ::kill(second, SIGKILL);
            return endingSignal(second) == SIGTERM ? ReuseOutcome::signalled
                                                   : ReuseOutcome::notSignalled;
        }
        ::kill(second, SIGKILL);
        ::waitpid(second, nullptr, 0);
    }
    return ReuseOutcome::neverTheSameStart;
}

}  // namespace

// A pid handed out again within the clock tick of the listing shows the
// listed start, so only the handle tells the two processes apart.
TEST(ListedProcess, APidReusedInTheSameTickIsNotSignalledThroughTheListing) {
    if (::getuid() != 0) {
        GTEST_SKIP() << "reusing a pid on demand needs a private pid namespace, which only root "
                        "may make";
    }
    const pid_t runner = ::fork();
    if (runner == 0) {
        if (::unshare(CLONE_NEWPID | CLONE_NEWNS) != 0) {
            ::_exit(static_cast<int>(ReuseOutcome::failed));
        }
        const pid_t first = ::fork();  // the namespace's first process
        if (first == 0) {
            ::_exit(static_cast<int>(quitAfterThePidWasReused()));
        }
        int status = 0;
        ::waitpid(first, &status, 0);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : static_cast<int>(ReuseOutcome::failed));
    }
    ASSERT_GT(runner, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(runner, &status, 0), runner);
    ASSERT_TRUE(WIFEXITED(status));
    const auto outcome = static_cast<ReuseOutcome>(WEXITSTATUS(status));
    if (outcome == ReuseOutcome::neverTheSameStart) {
        GTEST_SKIP() << "no second process started in the listed one's clock tick";
    }
    ASSERT_NE(outcome, ReuseOutcome::failed) << "the private pid namespace could not be set up";
    EXPECT_EQ(outcome, ReuseOutcome::notSignalled) << "the process that took the pid was signalled";
}
