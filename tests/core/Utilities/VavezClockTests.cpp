/*
 * Exercises durations, clock instants, a cancellable sleep and a callback wrapper that fires once.
 * Durations may be negative or not a number, and it is the conversion to chrono that brings them
 * into a waitable range. Timing checks use exact lower bounds but generous upper ones, so a busy
 * machine does not fail them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "core/Utilities/ResumeOnce.hpp"
#include "core/Utilities/VavezClock.hpp"
#include "core/Utilities/VavezDuration.hpp"

using vorlo::VavezClock;
using vorlo::VavezDuration;
using vorlo::VavezSleepResult;

TEST(VavezDuration, ArithmeticAndConversions) {
    EXPECT_EQ(VavezDuration::seconds(2) + VavezDuration::milliseconds(500),
              VavezDuration::seconds(2.5));
    EXPECT_EQ(VavezDuration::seconds(1) - VavezDuration::seconds(3), VavezDuration::seconds(-2));
    EXPECT_LT(VavezDuration::milliseconds(999), VavezDuration::seconds(1));
    EXPECT_EQ(VavezDuration::milliseconds(120).chrono(), std::chrono::milliseconds(120));
    EXPECT_EQ(VavezDuration::seconds(-1).chrono(), std::chrono::nanoseconds(0));
    EXPECT_EQ(VavezDuration::seconds(std::nan("")).chrono(), std::chrono::nanoseconds(0));
    // 200 years is about 6.3e18 ns, still below the int64 limit of about 9.2e18. A huge duration
    // must therefore saturate near the top instead of overflowing.
    EXPECT_GT(VavezDuration::seconds(1e300).chrono(), std::chrono::hours(24 * 365 * 200));
}

TEST(VavezClock, InstantsMoveForwardAndMeasureDurations) {
    auto start = VavezClock::now();
    auto later = start + VavezDuration::seconds(5);
    EXPECT_EQ(later - start, VavezDuration::seconds(5));
    EXPECT_EQ(start.duration(later), VavezDuration::seconds(5));
    EXPECT_EQ(start.advanced(VavezDuration::seconds(-1)) - start, VavezDuration::seconds(-1));
    EXPECT_LT(start, later);

    ASSERT_EQ(vorlo::vavezSleep(VavezDuration::milliseconds(20)), VavezSleepResult::slept);
    auto elapsed = start.duration(VavezClock::Instant::now());
    EXPECT_GE(elapsed, VavezDuration::milliseconds(20));
    EXPECT_LT(elapsed, VavezDuration::seconds(5));
}

TEST(VavezClock, SleepEndsAtOnceWhenNothingToWaitOrCancelled) {
    auto start = VavezClock::now();
    EXPECT_EQ(vorlo::vavezSleep(VavezDuration::seconds(-3)), VavezSleepResult::slept);
    // Nothing to wait for counts as a finished sleep, not as a cancelled one.
    EXPECT_EQ(vorlo::vavezSleep(VavezDuration::seconds(std::nan(""))), VavezSleepResult::slept);

    std::stop_source cancelled;
    cancelled.request_stop();
    EXPECT_EQ(vorlo::vavezSleep(VavezDuration::seconds(60), cancelled.get_token()),
              VavezSleepResult::cancelled);
    EXPECT_LT(start.duration(VavezClock::now()), VavezDuration::seconds(1));

    // Cancelled while asleep: ends early.
    std::atomic<VavezSleepResult> result{VavezSleepResult::slept};
    // A jthread passes its own stop token to the callable. If the stop comes before the sleep has
    // begun, the result is still cancelled, so the short pause below is not a race.
    std::jthread sleeper([&result](std::stop_token stop) {
        result = vorlo::vavezSleep(VavezDuration::seconds(60), stop);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    sleeper.request_stop();
    sleeper.join();
    EXPECT_EQ(result.load(), VavezSleepResult::cancelled);
    EXPECT_LT(start.duration(VavezClock::now()), VavezDuration::seconds(5));
}

TEST(ResumeOnce, OnlyTheFirstOfRacingPartiesResumes) {
    std::atomic<int> calls{0};
    std::atomic<int> received{-1};
    auto once = std::make_shared<vorlo::ResumeOnce<int>>([&](int value) {
        ++calls;
        received = value;
    });
    once->resume(1);
    once->resume(2);
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(received.load(), 1);

    // Repeated rounds give the four threads more chances to collide.
    for (int round = 0; round < 50; ++round) {
        std::atomic<int> resumed{0};
        auto racing = std::make_shared<vorlo::ResumeOnce<>>([&resumed] { ++resumed; });
        std::vector<std::jthread> parties;
        for (int p = 0; p < 4; ++p) {
            parties.emplace_back([racing] { racing->resume(); });
        }
        // Destroying a jthread joins it, so the counter is read after all four calls are done.
        parties.clear();
        EXPECT_EQ(resumed.load(), 1);
    }
}
