#include "core/Utilities/BackgroundWork.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>

namespace vorlo {
namespace {

TEST(BackgroundWork, JobsThatWaitForEachOtherAllRunAndEndWithTheirOwner) {
    // More jobs than the shared pool has workers, each waiting for all the
    // others, and one that runs until it is asked to stop.
    const auto count = static_cast<std::ptrdiff_t>(2 * Executor::shared().workerCount() + 1);
    std::latch together(count);
    std::atomic<int> met = 0;
    std::atomic<bool> stopped = false;
    {
        BackgroundWork work;
        for (std::ptrdiff_t i = 0; i < count; ++i) {
            work.run([&](std::stop_token) {
                together.arrive_and_wait();
                ++met;
            });
        }
        work.waitForAll();
        EXPECT_EQ(met.load(), count);
        work.run([&](std::stop_token stop) {
            while (!stop.stop_requested()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            stopped = true;
        });
    }
    EXPECT_TRUE(stopped.load());
}

}  // namespace
}  // namespace vorlo
