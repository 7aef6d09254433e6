/*
 * Runs coroutine tasks on a hand-driven main actor, so each turn and each timer fires only when
 * the test asks for it. A scope owns the spawned tasks; handles cancel or await them, while
 * inboxes and background work bring values in from other threads. After nearly every action the
 * test must run the actor until it is idle, since tasks start and resume on its turns.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/Utilities/BackgroundWork.hpp"
#include "core/Utilities/MainTask.hpp"
#include "platform/MainActor/ManualMainActor.hpp"

namespace vorlo {
namespace {

using namespace std::chrono_literals;

class MainTaskTest : public ::testing::Test {
  protected:
    void SetUp() override { MainActor::setShared(&actor); }
    void TearDown() override {
        // The scope goes first, while its tasks can still reach the shared actor; turns already
        // queued are then run, and only after that is the shared pointer cleared.
        scope.reset();
        actor.runUntilIdle();
        MainActor::setShared(nullptr);
    }
    ManualMainActor actor;
    std::unique_ptr<TaskScope> scope = std::make_unique<TaskScope>();
};

MainTask<int> twice(int value) {
    co_return value * 2;
}

// The coroutine keeps a reference to log, so the caller's vector must outlive the task.
// Cancellation only shortens the sleep: the body runs on to its end, and awaiting twice still
// gives 42.
MainTask<void> sleeper(std::vector<std::string>& log, std::chrono::milliseconds delay) {
    log.push_back("start");
    bool slept = co_await sleepFor(delay);
    log.push_back(slept ? "woke" : "cut short");
    log.push_back(currentTaskIsCancelled() ? "cancelled" : "running");
    log.push_back(std::to_string(co_await twice(21)));
}

TEST_F(MainTaskTest, SleepsOnTheVirtualClockAndWakesEarlyWhenCancelled) {
    std::vector<std::string> log;
    auto task = scope->spawn(sleeper(log, 100ms));
    EXPECT_TRUE(log.empty());  // spawned tasks start on a later turn
    actor.runUntilIdle();
    actor.advance(99ms);
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    actor.advance(1ms);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "woke", "running", "42"}));
    EXPECT_TRUE(task.isFinished());
    EXPECT_EQ(scope->liveTaskCount(), 0u);

    std::vector<std::string> cut;
    auto second = scope->spawn(sleeper(cut, 10s));
    actor.runUntilIdle();
    second.cancel();
    actor.runUntilIdle();
    EXPECT_EQ(cut, (std::vector<std::string>{"start", "cut short", "cancelled", "42"}));
    // Cancelling also withdrew the 10 s timer; otherwise it would still be pending here.
    EXPECT_EQ(actor.pendingTimers(), 0u);
}

MainTask<void> waiter(TaskHandle other, bool& done) {
    co_await other.wait();
    done = true;
}

// The cancelled waiter is not released early: at 500 ms it still waits, and it finishes when the
// slow task ends at 1 s.
TEST_F(MainTaskTest, WaitingForATaskDoesNotPassCancellationOn) {
    std::vector<std::string> log;
    auto slow = scope->spawn(sleeper(log, 1s));
    bool done = false;
    auto waiting = scope->spawn(waiter(slow, done));
    actor.runUntilIdle();
    waiting.cancel();
    actor.advance(500ms);
    EXPECT_FALSE(done);
    EXPECT_FALSE(slow.isCancelled());
    actor.advance(500ms);
    EXPECT_TRUE(done);
}

// The inbox is taken by value so that the coroutine has its own handle to it. The loop tests the
// optional and not the number in it, so an event of 0 does not end it.
MainTask<void> reader(MainEventInbox<int> inbox, std::vector<int>& seen, bool& ended) {
    while (auto value = co_await inbox.next()) {
        seen.push_back(*value);
    }
    ended = true;
}

TEST_F(MainTaskTest, InboxDeliversEveryEventInOrderFromAnotherThread) {
    MainEventInbox<int> inbox;
    std::vector<int> seen;
    bool ended = false;
    scope->spawn(reader(inbox, seen, ended));
    actor.runUntilIdle();
    // The lambda copies the inbox, and copies share one queue: what the thread pushes arrives at
    // the reader's copy.
    std::thread producer([inbox] {
        for (int i = 0; i < 5000; ++i) {
            inbox.push(i);
        }
        inbox.finish();
    });
    producer.join();
    actor.runUntilIdle();
    ASSERT_EQ(seen.size(), 5000u);
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(seen[static_cast<std::size_t>(i)], i);
    }
    EXPECT_TRUE(ended);
}

TEST_F(MainTaskTest, ACancelledReaderStopsAndADestroyedScopeNeverResumes) {
    MainEventInbox<int> inbox;
    std::vector<int> seen;
    bool ended = false;
    auto task = scope->spawn(reader(inbox, seen, ended));
    actor.runUntilIdle();
    inbox.push(1);
    actor.runUntilIdle();
    task.cancel();
    // Pushed after the cancel but before the next turn, so the 2 must not be delivered; the reader
    // sees the end instead.
    inbox.push(2);
    actor.runUntilIdle();
    EXPECT_EQ(seen, std::vector<int>{1});
    EXPECT_TRUE(ended);

    MainEventInbox<int> other;
    bool otherEnded = false;
    scope->spawn(reader(other, seen, otherEnded));
    actor.runUntilIdle();
    scope.reset();
    other.push(3);
    other.finish();
    actor.runUntilIdle();
    // Unlike a cancelled task, one whose scope is gone does not get to run its last lines, so the
    // flag stays false.
    EXPECT_FALSE(otherEnded);
    EXPECT_EQ(seen, std::vector<int>{1});
}

MainTask<void> offMain(BackgroundWork& work, int& result) {
    result = co_await work.value<int>([](std::stop_token) { return 7; });
}

TEST_F(MainTaskTest, BackgroundValuesResumeOnTheMainActor) {
    BackgroundWork work;
    int result = 0;
    auto task = scope->spawn(offMain(work, result));
    actor.runUntilIdle();
    work.waitForAll();
    // Waiting covers only the background job; the coroutine stores the 7 when the actor takes its
    // next turns.
    actor.runUntilIdle();
    EXPECT_EQ(result, 7);
    EXPECT_TRUE(task.isFinished());
}

}  // namespace
}  // namespace vorlo
