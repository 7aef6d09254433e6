/*
 * Drives scan streams end to end: a body yields events through its continuation while the test
 * blocks in wait(), then checks what the callbacks gathered. The tests count one finish whether
 * the body finishes by itself, returns, throws or is cancelled. Latches fix the order between the
 * test thread and the body where a cancel, a dropped handle or a busy worker has to meet it at a
 * known point.
 */
#include "core/Scanning/ScanStream.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vorlo {
namespace {

using namespace std::chrono_literals;
using IntStream = ScanStream<int>;

TEST(ScanStreamTests, EventsArriveInOrderAndTheFinishComesOnceAndLast) {
    std::vector<int> events;
    std::vector<std::string> order;
    int finishes = 0;
    IntStream stream(
        [&](int event) {
            events.push_back(event);
            order.push_back("event");
        },
        [&] {
            ++finishes;
            order.push_back("finish");
        },
        [](ScanContinuation<int>& out, std::stop_token) {
            for (int i = 0; i < 100; ++i) {
                out.yield(i);
            }
            out.finish();
            out.yield(100);  // after the finish: dropped
            out.finish();
        });
    // The callbacks fill plain containers without a lock, so these are read only once wait() has
    // returned.
    stream.wait();
    EXPECT_TRUE(stream.isFinished());
    ASSERT_EQ(events.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(events[i], i);
    }
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(order.back(), "finish");

    // A body that returns (or throws) without finishing still finishes the stream.
    int quietFinishes = 0;
    // The temporary stream lives until the end of the full expression, so wait() returns before it
    // is destroyed.
    IntStream([](int) {}, [&] { ++quietFinishes; }, [](ScanContinuation<int>&, std::stop_token) {})
        .wait();
    IntStream([](int) {}, [&] { ++quietFinishes; },
              [](ScanContinuation<int>&, std::stop_token) { throw std::runtime_error("x"); })
        .wait();
    EXPECT_EQ(quietFinishes, 2);
}

TEST(ScanStreamTests, CancellingDropsLaterEventsStopsTheScanAndStillFinishes) {
    std::atomic<int> received = 0;
    std::atomic<int> finishes = 0;
    std::atomic<bool> sawStop = false;
    std::latch sentFive(1);
    IntStream stream([&](int) { ++received; }, [&] { ++finishes; },
                     [&](ScanContinuation<int>& out, std::stop_token stop) {
                         for (int i = 0; i < 5; ++i) {
                             out.yield(i);
                         }
                         // All five events are out before cancel() can be called. Without the
                         // latch an early cancel could leave received below 5.
                         sentFive.count_down();
                         while (!stop.stop_requested()) {
                             std::this_thread::sleep_for(1ms);
                         }
                         sawStop = true;
                         // Yielded after the stop request, so it is dropped and received stays at
                         // 5 instead of reaching 6.
                         out.yield(99);
                     });
    sentFive.wait();
    stream.cancel();
    stream.wait();
    EXPECT_TRUE(sawStop.load());
    EXPECT_EQ(received.load(), 5);
    EXPECT_EQ(finishes.load(), 1);

    // Dropping the handle cancels and waits.
    std::atomic<bool> stopped = false;
    {
        // Declared before the stream so that it outlives the body using it. Waiting on it ensures
        // the body has begun, as a body that never ran would leave stopped false.
        std::latch running(1);
        IntStream dropped([](int) {}, [] {},
                          [&](ScanContinuation<int>&, std::stop_token stop) {
                              running.count_down();
                              while (!stop.stop_requested()) {
                                  std::this_thread::sleep_for(1ms);
                              }
                              stopped = true;
                          });
        running.wait();
    }
    EXPECT_TRUE(stopped.load());
}

TEST(ScanStreamTests, AWaitingConsumerRunsAScanTheBusyPoolHasNotStarted) {
    Executor pool(1);
    std::latch release(1);
    auto busy = pool.async([&] { release.wait(); });
    std::thread::id scannedOn;
    IntStream stream(
        [](int) {}, [] {},
        [&](ScanContinuation<int>&, std::stop_token) { scannedOn = std::this_thread::get_id(); },
        pool);
    stream.wait();  // would hang without helping: the pool's only worker is held
    // Equal ids show that wait() ran the body on the calling thread.
    EXPECT_EQ(scannedOn, std::this_thread::get_id());
    // The worker is let go only after the check, and busy.get() keeps the latch alive until the
    // worker is done with it.
    release.count_down();
    busy.get();
}

}  // namespace
}  // namespace vorlo
