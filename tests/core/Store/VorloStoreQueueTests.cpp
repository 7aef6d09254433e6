#include <gtest/gtest.h>

#include <thread>

#include "core/Store/StoreFixture.hpp"
#include "core/Store/VorloStore.hpp"

namespace vorlo {
namespace {

using namespace std::chrono_literals;
using testing::StoreFixture;
using S = ScanStep;

class StoreQueueTest : public StoreFixture {
  protected:
    void finishCurrentScan() {
        fake.projects.back().finish();
        fake.general.back().finish();
        actor.runUntilIdle();
        fake.developer.back().finish();
        actor.runUntilIdle();
        // A large-files step the queue moved on to finds nothing.
        for (auto& pass : fake.knownModelStores) {
            pass.finish();
        }
        actor.runUntilIdle();
        for (auto& walk : fake.largeFiles) {
            walk.finish();
        }
        for (auto& pass : fake.looseWeights) {
            pass.finish();
        }
        actor.runUntilIdle();
    }
};

TEST_F(StoreQueueTest, ScanEverythingQueuesWhatAccessAllowsAndPlaysTheSoundOnce) {
    fake.fullDiskAccess = false;
    makeStore();
    int sounds = 0;
    store->playScanFinishedSound = [&] { ++sounds; };
    store->scanEverything();
    EXPECT_EQ(store->scanQueue().pending, std::vector<S>{S::cachesAndDevTools});
    actor.runUntilIdle();
    EXPECT_EQ(store->scanQueue().active, S::cachesAndDevTools);
    EXPECT_EQ(store->cacheScanStage(), CacheScanStage::appCaches);
    finishCurrentScan();
    EXPECT_TRUE(store->scanQueue().isIdle());
    EXPECT_EQ(sounds, 1);
    // The request was consumed: a later run of the queue plays nothing.
    store->requestScan({S::cachesAndDevTools});
    actor.runUntilIdle();
    finishCurrentScan();
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(fake.general.size(), 2u);
}

TEST_F(StoreQueueTest, WithAccessTheLaunchPlanQueuesEveryCategoryOnce) {
    makeStore();
    store->startLaunchScans();
    EXPECT_EQ(store->scanQueue().pending,
              (std::vector<S>{S::cachesAndDevTools, S::largeFiles, S::apps, S::leftovers}));
    actor.runUntilIdle();
    // A step that is running is not queued again by a second launch.
    store->startLaunchScans();
    EXPECT_EQ(store->scanQueue().active, S::cachesAndDevTools);
    EXPECT_EQ(store->scanQueue().pending, (std::vector<S>{S::largeFiles, S::apps, S::leftovers}));
    finishCurrentScan();
    // The apps step lists the (empty) fixture home's apps off the main actor.
    for (int i = 0; i < 400 && !store->scanQueue().isIdle(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        actor.runUntilIdle();
    }
    EXPECT_TRUE(store->scanQueue().isIdle());
    EXPECT_TRUE(store->hasCompletedInstalledAppsScan());
    EXPECT_TRUE(store->hasCompletedLargeFileScan());
    // With results this session, the cache step is no longer part of the plan.
    EXPECT_TRUE(store->hasSessionResults(S::cachesAndDevTools));
    store->requestScanIfNeeded({S::cachesAndDevTools});
    EXPECT_TRUE(store->scanQueue().isIdle());
}

TEST_F(StoreQueueTest, StoppingDuringTheCacheStepLetsTheFullScanFinish) {
    makeStore();
    int sounds = 0;
    store->playScanFinishedSound = [&] { ++sounds; };
    store->scanEverything();
    actor.runUntilIdle();
    store->stopScans();
    EXPECT_TRUE(store->scanQueue().pending.empty());
    EXPECT_EQ(store->scanQueue().active, S::cachesAndDevTools);
    EXPECT_TRUE(store->isScanningAll());
    finishCurrentScan();
    EXPECT_TRUE(store->hasSessionCacheScan());
    EXPECT_TRUE(store->scanQueue().isIdle());
    EXPECT_EQ(sounds, 0);
}

TEST_F(StoreQueueTest, TheQueueMovesOnAfterTheCacheStepsPatience) {
    makeStore();
    store->setCacheStepPatience(180);
    store->requestScan({S::cachesAndDevTools, S::largeFiles});
    actor.runUntilIdle();
    EXPECT_EQ(store->scanQueue().active, S::cachesAndDevTools);
    advance(179s);
    EXPECT_EQ(store->scanQueue().active, S::cachesAndDevTools);
    advance(1s);
    // The full scan goes on while the next step runs.
    EXPECT_NE(store->scanQueue().active, S::cachesAndDevTools);
    EXPECT_TRUE(store->isScanningAll());
    finishCurrentScan();
    EXPECT_TRUE(store->scanQueue().isIdle());
}

MainTask<void> waitThenMark(VorloStore& store, ScanStep step, bool& settled) {
    co_await store.waitUntilSettled(step);
    settled = true;
}

MainTask<void> holdQueue(VorloStore& store, bool& ran, bool& answered) {
    answered = co_await store.withScanQueueHeld([&ran]() -> MainTask<void> {
        ran = true;
        co_return;
    });
}

TEST_F(StoreQueueTest, WaitersSettleWithTheQueueAndACancelledHolderNeverRuns) {
    makeStore();
    bool settled = false;
    scope->spawn(waitThenMark(*store, S::cachesAndDevTools, settled));
    actor.runUntilIdle();
    EXPECT_TRUE(settled);  // not queued: at once

    store->requestScan({S::cachesAndDevTools});
    settled = false;
    scope->spawn(waitThenMark(*store, S::cachesAndDevTools, settled));
    bool ran = false;
    bool answered = true;
    auto holder = scope->spawn(holdQueue(*store, ran, answered));
    actor.runUntilIdle();
    EXPECT_FALSE(settled);
    advance(300ms);
    holder.cancel();
    advance(300ms);
    // Cancelled while the queue loop ran: the body never ran beside it.
    EXPECT_TRUE(holder.isFinished());
    EXPECT_FALSE(ran);
    EXPECT_FALSE(answered);
    finishCurrentScan();
    EXPECT_TRUE(settled);

    // With the queue free, a holder runs its body at once.
    bool ranNow = false;
    bool answeredNow = false;
    scope->spawn(holdQueue(*store, ranNow, answeredNow));
    actor.runUntilIdle();
    EXPECT_TRUE(ranNow);
    EXPECT_TRUE(answeredNow);
}

TEST_F(StoreQueueTest, ScanEverythingAndAHoldStopTheWholeDiskMeasurement) {
    fake.fullDiskAccess = false;
    makeStore();
    auto measure = [&] {
        store->requestScan({S::everythingElse});
        actor.runUntilIdle();
        ASSERT_EQ(store->scanQueue().active, S::everythingElse);
        ASSERT_TRUE(store->isMeasuringEverythingElse());
    };
    measure();
    store->scanEverything();
    actor.runUntilIdle();
    // The walk stops at once and the category scans take the queue.
    EXPECT_FALSE(store->isMeasuringEverythingElse());
    EXPECT_EQ(store->scanQueue().active, S::cachesAndDevTools);
    finishCurrentScan();
    EXPECT_TRUE(store->scanQueue().isIdle());

    // The rescan before a safe clean holds the queue without waiting for the walk.
    measure();
    bool ran = false;
    bool answered = false;
    scope->spawn(holdQueue(*store, ran, answered));
    actor.runUntilIdle();
    advance(100ms);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(answered);
    EXPECT_FALSE(store->isMeasuringEverythingElse());
    EXPECT_FALSE(store->scanQueue().isQueued(S::everythingElse));
}

}  // namespace
}  // namespace vorlo
