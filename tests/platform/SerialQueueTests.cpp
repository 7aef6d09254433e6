/*
 * Checks that a serial queue makes its thread on first use, runs work in the order given, and
 * finishes what is queued before its destructor returns.
 */
#include "platform/SerialQueue/SerialQueue.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace vorlo {
namespace {

TEST(SerialQueueTests, ItsThreadStartsWithTheFirstWorkWhichRunsInOrderAndWhole) {
    // Declared outside the queue's scope because work still writes here while the queue is being
    // destroyed.
    std::vector<int> order;
    std::mutex lock;
    bool ranOnTheQueue = false;
    {
        SerialQueue queue;
        EXPECT_FALSE(queue.hasThread());
        queue.waitUntilIdle();  // nothing given: returns at once
        EXPECT_FALSE(queue.isCurrent());
        for (int i = 0; i < 50; ++i) {
            queue.async([&, i] {
                std::lock_guard guard(lock);
                order.push_back(i);
            });
        }
        EXPECT_TRUE(queue.hasThread());
        queue.async([&] { ranOnTheQueue = queue.isCurrent(); });
        queue.waitUntilIdle();
        EXPECT_TRUE(ranOnTheQueue);
        // What is still queued when the queue goes runs before it is gone.
        queue.async([&] {
            // The delay keeps this item unfinished as the scope ends, so the destructor has to
            // wait for it.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::lock_guard guard(lock);
            order.push_back(50);
        });
    }
    ASSERT_EQ(order.size(), 51u);
    for (int i = 0; i <= 50; ++i) {
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
}

}  // namespace
}  // namespace vorlo
