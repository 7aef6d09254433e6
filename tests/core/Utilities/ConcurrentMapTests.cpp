/*
 * Checks that the concurrent map keeps outputs in input order, uses the expected number of workers
 * and passes exceptions on, and that a cancellation flag raised on one thread is seen on another.
 * Worker counts are measured from inside the transform, by a probe that holds calls back until
 * enough of them overlap.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <set>
#include <stdexcept>
#include <thread>

#include "core/Utilities/CancellationFlag.hpp"
#include "core/Utilities/ConcurrentMap.hpp"

namespace {

// Records how many transforms run at once. Each call waits (a little) until
// `expected` calls are running together, so every worker gets to take an input.
struct ConcurrencyProbe {
    // Must stay the first member: the test sets it with probe{c.workers} and leaves the rest at
    // their defaults.
    std::size_t expected;
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t running = 0;
    std::size_t mostAtOnce = 0;
    std::set<std::thread::id> threads;

    int operator()(int input) {
        std::unique_lock lock(mutex);
        threads.insert(std::this_thread::get_id());
        ++running;
        mostAtOnce = std::max(mostAtOnce, running);
        changed.notify_all();
        // Waiting releases the lock so that other calls can enter. The condition looks at the
        // peak, which never falls; running drops as soon as one call leaves, and slower ones would
        // miss the moment. The time limit turns too few workers into a failed count instead of a
        // hang.
        changed.wait_for(lock, std::chrono::seconds(2), [&] { return mostAtOnce >= expected; });
        --running;
        return input * input;
    }
};

std::vector<int> squares(int count) {
    std::vector<int> result(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        result[static_cast<std::size_t>(i)] = i * i;
    }
    return result;
}

}  // namespace

TEST(ConcurrentMap, WorkerCountFollowsTheWidthAndOrderIsKept) {
    std::vector<int> inputs(10);
    std::iota(inputs.begin(), inputs.end(), 0);
    struct Case {
        std::size_t width;
        std::size_t workers;
    };
    // Width 0 still gets one worker, and width 100 is capped at the 10 inputs.
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{4, 4}, Case{100, 10}}) {
        ConcurrencyProbe probe{c.workers};
        // The probe holds a mutex and cannot be copied, so a lambda passes it by reference.
        auto outputs =
            vorlo::ConcurrentMap::values(inputs, c.width, [&probe](int i) { return probe(i); });
        EXPECT_EQ(outputs, squares(10)) << "width " << c.width;
        EXPECT_EQ(probe.mostAtOnce, c.workers) << "width " << c.width;
        if (c.workers == 1) {
            // A single worker means the calling thread itself; no other thread runs a transform.
            EXPECT_EQ(probe.threads, std::set{std::this_thread::get_id()});
        }
    }
    EXPECT_TRUE(
        vorlo::ConcurrentMap::values(std::vector<int>{}, 4, [](int i) { return i; }).empty());
}

TEST(ConcurrentMap, OutputsNeedNoDefaultAndAThrowReachesTheCaller) {
    // Without a default constructor, a result list cannot be sized first and filled in later.
    struct Wrapped {
        explicit Wrapped(int v) : value(v) {}
        int value;
    };
    std::vector<int> inputs(50);
    std::iota(inputs.begin(), inputs.end(), 0);
    auto outputs = vorlo::ConcurrentMap::values(inputs, 8, [](int i) { return Wrapped(i * 2); });
    ASSERT_EQ(outputs.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(outputs[static_cast<std::size_t>(i)].value, i * 2);
    }

    EXPECT_THROW(vorlo::ConcurrentMap::values(inputs, 8,
                                              [](int i) {
                                                  // One input of 50 fails, on whichever worker takes
                                                  // it. The exception has to be carried over to the
                                                  // caller, since one that escapes a thread's own
                                                  // function ends the process.
                                                  if (i == 7) {
                                                      throw std::runtime_error("unreadable");
                                                  }
                                                  return i;
                                              }),
                 std::runtime_error);
}

TEST(CancellationFlag, StaysRaisedOnceRaisedAndIsSeenAcrossThreads) {
    vorlo::CancellationFlag flag;
    EXPECT_FALSE(flag.isRaised());
    // The poller ends only once it sees the flag, so the join below would hang if the raise never
    // became visible.
    std::thread poller([&flag] {
        while (!flag.isRaised()) {
            std::this_thread::yield();
        }
    });
    flag.raise();
    poller.join();
    // Raising again is allowed and changes nothing.
    flag.raise();
    EXPECT_TRUE(flag.isRaised());
}
