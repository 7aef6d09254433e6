/*
 * Drives a main actor by hand: posted work waits for runUntilIdle, and timers wait for advance,
 * which moves a virtual clock. No test sleeps, so due times can be compared exactly.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/MainActor/ManualMainActor.hpp"

using namespace std::chrono_literals;
using vorlo::ManualMainActor;

TEST(ManualMainActor, RunsPostedWorkInOrderOnlyWhenDriven) {
    ManualMainActor actor;
    std::vector<int> order;
    actor.post([&] { order.push_back(1); });
    actor.post([&] {
        order.push_back(2);
        actor.post([&] { order.push_back(3); });  // work posted by work runs in the same drain
    });
    EXPECT_TRUE(order.empty());
    // The count includes the work posted during the drain: two posted up front plus one nested.
    EXPECT_EQ(actor.runUntilIdle(), 3u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(ManualMainActor, TimersFireAtTheirVirtualTimeInDueOrder) {
    ManualMainActor actor;
    std::vector<std::pair<int, std::chrono::nanoseconds>> fired;
    actor.postAfter(200ms, [&] { fired.push_back({2, actor.now()}); });
    actor.postAfter(120ms, [&] {
        fired.push_back({1, actor.now()});
        // The delay counts from the virtual time at which the outer timer fires, not from the end
        // of the advance: 120 + 120 = 240 ms, still within the 250 ms reached.
        actor.postAfter(120ms, [&] { fired.push_back({3, actor.now()}); });
    });
    actor.advance(100ms);
    EXPECT_TRUE(fired.empty());
    actor.advance(150ms);  // now 250ms
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[0], std::make_pair(1, std::chrono::nanoseconds(120ms)));
    EXPECT_EQ(fired[1], std::make_pair(2, std::chrono::nanoseconds(200ms)));
    EXPECT_EQ(fired[2], std::make_pair(3, std::chrono::nanoseconds(240ms)));
    EXPECT_EQ(actor.now(), std::chrono::nanoseconds(250ms));
}

TEST(ManualMainActor, CancelledTimerNeverRuns) {
    ManualMainActor actor;
    bool ran = false;
    auto work = actor.postAfter(50ms, [&] { ran = true; });
    work.cancel();
    actor.advance(1s);
    EXPECT_FALSE(ran);
    EXPECT_EQ(actor.pendingTimers(), 0u);
}

TEST(ManualMainActor, PostFromAnotherThreadRunsOnTheDrivingThread) {
    ManualMainActor actor;
    bool onMain = false;
    std::thread([&] {
        EXPECT_FALSE(actor.isMainThread());
        // The thread is asked for when the work runs, not when it is posted. The join makes sure
        // the post has happened before the drain.
        actor.post([&] { onMain = actor.isMainThread(); });
    }).join();
    actor.runUntilIdle();
    EXPECT_TRUE(onMain);
}
