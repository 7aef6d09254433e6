#include "core/Utilities/Executor.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vorlo {
namespace {

using namespace std::chrono_literals;

TEST(ExecutorTests, AGroupRunsOnThePoolsOwnThreadsAndWaitsForAll) {
    Executor pool(3);
    std::mutex lock;
    std::set<std::thread::id> threads;
    std::atomic<int> done = 0;
    std::latch together(3);  // three tasks are running at once
    {
        TaskGroup group(pool);
        for (int i = 0; i < 3; ++i) {
            group.run([&] {
                together.arrive_and_wait();
                std::lock_guard guard(lock);
                threads.insert(std::this_thread::get_id());
                ++done;
            });
        }
        for (int i = 0; i < 30; ++i) {
            group.run([&] {
                std::lock_guard guard(lock);
                threads.insert(std::this_thread::get_id());
                ++done;
            });
        }
        group.wait();
        EXPECT_EQ(done.load(), 33);
    }
    // The pool's three, and perhaps the waiting thread that helped.
    EXPECT_GE(threads.size(), 3u);
    EXPECT_LE(threads.size(), 4u);
}

TEST(ExecutorTests, NestedWaitsOnAOneThreadPoolNeverStarveIt) {
    // Each level waits for a group of its own inside a task: without helping,
    // the one worker would wait for work only it could run.
    Executor pool(1);
    std::atomic<int> leaves = 0;
    std::function<void(int)> fan = [&](int depth) {
        if (depth == 0) {
            ++leaves;
            return;
        }
        TaskGroup group(pool);
        for (int i = 0; i < 3; ++i) {
            group.run([&, depth] { fan(depth - 1); });
        }
        group.wait();
    };
    TaskGroup outer(pool);
    outer.run([&] { fan(4); });
    outer.wait();
    EXPECT_EQ(leaves.load(), 81);
}

TEST(ExecutorTests, StopReachesQueuedTasksAndAThrowStopsTheGroup) {
    Executor pool(1);
    std::latch started(1);
    std::latch release(1);
    std::stop_source parent;
    std::atomic<int> ranStopped = 0;
    {
        TaskGroup group(pool, parent.get_token());
        group.run([&] {
            started.count_down();
            release.wait();
        });
        started.wait();
        for (int i = 0; i < 5; ++i) {
            group.run([&](std::stop_token stop) { ranStopped += stop.stop_requested() ? 1 : 0; });
        }
        EXPECT_EQ(group.queued(), 5u);
        parent.request_stop();
        EXPECT_TRUE(group.stopRequested());
        release.count_down();
        group.wait();
    }
    EXPECT_EQ(ranStopped.load(), 5);  // they ran, and saw the stop

    TaskGroup failing(pool);
    failing.run([] { throw std::runtime_error("broken"); });
    EXPECT_THROW(failing.wait(), std::runtime_error);
    EXPECT_TRUE(failing.stopRequested());
    failing.wait();  // thrown once
}

TEST(ExecutorTests, BoundedRunsKeepTheirWidthAndStopStarting) {
    Executor pool(6);
    std::vector<int> inputs(40);
    for (int i = 0; i < 40; ++i) {
        inputs[i] = i;
    }
    std::atomic<int> inFlight = 0;
    std::atomic<int> most = 0;
    std::vector<int> started;
    std::mutex lock;
    auto work = [&](const int& input, std::stop_token) {
        {
            std::lock_guard guard(lock);
            started.push_back(input);
        }
        const int now = ++inFlight;
        for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
        }
        std::this_thread::sleep_for(2ms);
        --inFlight;
        return input * 2;
    };
    std::vector<int> delivered;
    runBounded(
        inputs, 3, {}, work,
        [&](std::size_t index, int output) {
            EXPECT_EQ(output, inputs[index] * 2);
            delivered.push_back(inputs[index]);
            return true;
        },
        pool);
    EXPECT_EQ(delivered.size(), 40u);
    EXPECT_LE(most.load(), 3);
    EXPECT_GE(most.load(), 2);

    // A delivery that says "no more" ends the starting; nothing more arrives.
    started.clear();
    int deliveries = 0;
    runBounded(
        inputs, 2, {}, work,
        [&](std::size_t, int) {
            ++deliveries;
            return false;
        },
        pool);
    EXPECT_EQ(deliveries, 1);
    EXPECT_LE(started.size(), 2u);

    // An outside stop: no new start, but what ran is still handed over.
    started.clear();
    std::stop_source stop;
    deliveries = 0;
    runBounded(
        inputs, 2, stop.get_token(), work,
        [&](std::size_t, int) {
            stop.request_stop();
            ++deliveries;
            return true;
        },
        pool);
    EXPECT_EQ(static_cast<std::size_t>(deliveries), started.size());
    EXPECT_LE(started.size(), 2u);
}

TEST(ExecutorTests, AsyncHandsOverResultsAndFailures) {
    Executor pool(2);
    EXPECT_EQ(pool.async([] { return 42; }).get(), 42);
    auto failed = pool.async([]() -> int { throw std::logic_error("no"); });
    EXPECT_THROW(failed.get(), std::logic_error);
}

TEST(ExecutorTests, APoolThatEndsRunsOutWhatIsQueued) {
    std::atomic<int> ran = 0;
    std::latch release(1);
    std::future<void> last;
    {
        // Lets the pool's one worker go only once the pool is already ending.
        std::jthread releaser([&] {
            std::this_thread::sleep_for(50ms);
            release.count_down();
        });
        Executor pool(1);
        auto first = pool.async([&] { release.wait(); });
        last = pool.async([&] { ++ran; });
    }
    EXPECT_EQ(last.wait_for(0s), std::future_status::ready);
    EXPECT_EQ(ran.load(), 1);
}

TEST(ExecutorTests, AFixedPoolStartsItsWorkersAsWorkComesAndNeverMoreThanItsSize) {
    Executor pool(3);
    EXPECT_EQ(pool.startedWorkers(), 0u);
    EXPECT_EQ(pool.workerCount(), 3u);
    // Five tasks that all hold their worker until released: three run at
    // once, each on a thread of its own, and two wait for them.
    std::atomic<int> entered = 0;
    std::latch release(1);
    std::atomic<int> ran = 0;
    std::vector<std::future<void>> tasks;
    for (int i = 0; i < 5; ++i) {
        tasks.push_back(pool.async([&] {
            ++entered;
            release.wait();
            ++ran;
        }));
    }
    while (entered.load() < 3) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(pool.startedWorkers(), 3u);
    release.count_down();
    for (auto& task : tasks) {
        task.get();
    }
    EXPECT_EQ(ran.load(), 5);
    EXPECT_EQ(pool.startedWorkers(), 3u);
}

TEST(ExecutorTests, AGrowingPoolGivesEachBlockedTaskAWorkerAndKeepsThemForTheNext) {
    // Every task waits for all the others: on a fixed pool smaller than the
    // round this would never end, and a waiter that ran one inline would hang.
    constexpr int round = 12;
    Executor pool(0, Executor::Growth::onDemand);
    for (int pass = 0; pass < 2; ++pass) {
        std::latch together(round);
        std::mutex lock;
        std::set<std::thread::id> threads;
        TaskGroup group(pool);
        for (int i = 0; i < round; ++i) {
            group.run([&] {
                together.arrive_and_wait();
                std::lock_guard guard(lock);
                threads.insert(std::this_thread::get_id());
            });
        }
        group.wait();
        EXPECT_EQ(threads.size(), static_cast<std::size_t>(round)) << "pass " << pass;
        EXPECT_FALSE(threads.contains(std::this_thread::get_id())) << "pass " << pass;
        // The first round starts one worker per task; the second reuses them
        // (a worker still on its way back from its last task when the round
        // starts may be joined by a new one).
        if (pass == 0) {
            EXPECT_EQ(pool.workerCount(), static_cast<std::size_t>(round));
        } else {
            EXPECT_LT(pool.workerCount(), static_cast<std::size_t>(2 * round));
        }
    }
}

}  // namespace
}  // namespace vorlo
