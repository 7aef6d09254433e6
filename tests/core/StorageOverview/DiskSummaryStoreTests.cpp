#include <gtest/gtest.h>

#include <deque>

#include "core/StorageOverview/DiskSummaryStore.hpp"
#include "platform/MainActor/ManualMainActor.hpp"

namespace vorlo {
namespace {

// Reads held off the main actor until the test lets each one run.
class DiskSummaryStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        store = std::make_unique<DiskSummaryStore>(
            [this] {
                ++reads;
                return next;
            },
            DiskSummaryStore::Environment{&actor, [this](std::function<void()> work) {
                                              offMain.push_back(std::move(work));
                                          }});
    }
    // Runs the oldest waiting read, then the main actor.
    void finishRead() {
        ASSERT_FALSE(offMain.empty());
        auto work = std::move(offMain.front());
        offMain.pop_front();
        work();
        actor.runUntilIdle();
    }

    ManualMainActor actor;
    std::deque<std::function<void()>> offMain;
    std::optional<VolumeCapacity> next = VolumeCapacity{1000, 250};
    int reads = 0;
    std::unique_ptr<DiskSummaryStore> store;
};

TEST_F(DiskSummaryStoreTest, RequestsDuringAReadAskForOneMoreAfterIt) {
    int published = 0;
    auto token = store->subscribe([&] { ++published; });
    store->refresh();
    store->refresh();
    store->refresh(true);
    EXPECT_EQ(offMain.size(), 1u);
    finishRead();
    EXPECT_EQ(store->totalDiskBytes(), 1000);
    EXPECT_EQ(store->freeDiskBytes(), 250);
    EXPECT_EQ(store->usedDiskBytes(), 750);
    EXPECT_TRUE(store->lastPublicationAnimated());
    // The one follow-up read.
    ASSERT_EQ(offMain.size(), 1u);
    next = VolumeCapacity{1000, 1200};
    finishRead();
    EXPECT_EQ(store->usedDiskBytes(), 0);
    EXPECT_FALSE(store->lastPublicationAnimated());
    EXPECT_TRUE(offMain.empty());
    EXPECT_EQ(published, 2);
    // A failed read publishes nothing.
    next.reset();
    store->refresh();
    finishRead();
    EXPECT_EQ(published, 2);
}

TEST_F(DiskSummaryStoreTest, ForegroundReturnWaitsForTheBackgroundReadAndOnlyTheNewestPublishes) {
    store->markBackgrounded();
    store->refresh();
    ASSERT_EQ(offMain.size(), 2u);
    // The background read ends after a newer one started: it publishes nothing.
    finishRead();
    EXPECT_EQ(store->totalDiskBytes(), 0);
    // Nothing kept is running any more: the foreground read starts at once,
    // and the refresh overtaken by it publishes nothing either.
    bool done = false;
    store->refreshAfterForegroundReturn([&] { done = true; });
    ASSERT_EQ(offMain.size(), 2u);
    finishRead();
    EXPECT_EQ(store->totalDiskBytes(), 0);
    next = VolumeCapacity{1000, 500};
    finishRead();
    EXPECT_TRUE(done);
    EXPECT_EQ(store->freeDiskBytes(), 500);

    // A kept background read still running makes the foreground read wait.
    store->markBackgrounded();
    store->refreshAfterForegroundReturn();
    EXPECT_EQ(offMain.size(), 1u);
    finishRead();
    EXPECT_EQ(offMain.size(), 1u);
    finishRead();
    EXPECT_EQ(reads, 5);
}

}  // namespace
}  // namespace vorlo
