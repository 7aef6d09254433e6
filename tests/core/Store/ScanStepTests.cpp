/*
 * Checks the order in which scan steps wait and run. A queue holds at most one active step and a
 * pending list; the table applies one operation to each starting state and compares both, then
 * `startNext` is tried on an empty and a filled list. The other tests cover when the queue counts
 * as scanning, which steps a launch plans, and how steps, categories and raw names map to each
 * other.
 */
#include <gtest/gtest.h>

#include "core/Store/ScanStep.hpp"

namespace vorlo {
namespace {

using S = ScanStep;

TEST(ScanQueueStateTest, QueueOperationsKeepEachStepOnceAndTheActiveStepApart) {
    // `expected` is just the pending list, since none of these operations may change the active
    // step; the loop checks that against `active`.
    struct Case {
        const char* name;
        std::optional<S> active;
        std::vector<S> pending;
        std::function<void(ScanQueueState&)> apply;
        std::vector<S> expected;
    };
    const std::vector<Case> cases = {
        {"enqueue skips the active step", S::apps, {}, [](auto& q) { q.enqueue({S::apps}); }, {}},
        {"enqueue adds a repeated step once",
         std::nullopt,
         {},
         [](auto& q) {
             q.enqueue({S::apps, S::apps});
         },
         {S::apps}},
        {"prioritize with nothing changes nothing",
         std::nullopt,
         {S::apps},
         [](auto& q) { q.prioritize({}, false); },
         {S::apps}},
        {"prioritize only the active step without requeueing",
         S::apps,
         {S::leftovers},
         [](auto& q) { q.prioritize({S::apps}, false); },
         {S::leftovers}},
        {"prioritize the active step requeueing it",
         S::apps,
         {S::leftovers},
         [](auto& q) { q.prioritize({S::apps}, true); },
         {S::apps, S::leftovers}},
        {"prioritize keeps first appearances in order",
         std::nullopt,
         {S::apps, S::largeFiles},
         [](auto& q) {
             // The repeated `leftovers` counts once, and `apps` isn't added a second time: {apps,
             // largeFiles} becomes {leftovers, apps, largeFiles}.
             q.prioritize({S::leftovers, S::leftovers, S::apps}, false);
         },
         {S::leftovers, S::apps, S::largeFiles}},
        {"prioritize around an active step",
         S::largeFiles,
         {S::apps, S::leftovers, S::commandLineTools},
         [](auto& q) {
             // `largeFiles` is active and the flag is false, so it is skipped; `leftovers` moves
             // to the front and the others keep their order.
             q.prioritize({S::leftovers, S::largeFiles}, false);
         },
         {S::leftovers, S::apps, S::commandLineTools}},
        {"prioritize around an active step, requeueing",
         S::largeFiles,
         {S::apps, S::leftovers, S::commandLineTools},
         [](auto& q) {
             // With the flag true the active step is queued once more, in its place behind
             // `leftovers`, so it is active and pending at once.
             q.prioritize({S::leftovers, S::largeFiles}, true);
         },
         {S::leftovers, S::largeFiles, S::apps, S::commandLineTools}},
        {"remove a step that is not pending",
         S::apps,
         {S::leftovers},
         [](auto& q) { q.remove(S::apps); },
         {S::leftovers}},
    };
    for (const auto& c : cases) {
        ScanQueueState queue{c.active, c.pending};
        c.apply(queue);
        EXPECT_EQ(queue.pending, c.expected) << c.name;
        EXPECT_EQ(queue.active, c.active) << c.name;
    }

    // With nothing pending, `startNext` still ends the active step: it returns nothing and clears
    // `active`.
    ScanQueueState queue{S::apps, {}};
    EXPECT_EQ(queue.startNext(), std::nullopt);
    EXPECT_EQ(queue.active, std::nullopt);
    queue.pending = {S::leftovers, S::apps};
    EXPECT_EQ(queue.startNext(), S::leftovers);
    EXPECT_EQ(queue, (ScanQueueState{S::leftovers, {S::apps}}));
}

TEST(ScanQueueStateTest, OnlyCategoryScansCountAsRunning) {
    // `everythingElse` doesn't count, active or pending, while a category step counts even when it
    // still waits behind it.
    EXPECT_FALSE((ScanQueueState{S::everythingElse, {S::everythingElse}}.isRunningCategoryScan()));
    EXPECT_TRUE((ScanQueueState{S::everythingElse, {S::commandLineTools}}.isRunningCategoryScan()));
    EXPECT_TRUE((ScanQueueState{S::commandLineTools, {}}.isRunningCategoryScan()));
    EXPECT_FALSE(ScanQueueState{}.isRunningCategoryScan());
}

TEST(LaunchScanPlanTest, LeavesOutLoadedOnDemandAndAccessBoundSteps) {
    using V = std::vector<S>;
    EXPECT_EQ(LaunchScanPlan::steps(true, {}),
              (V{S::cachesAndDevTools, S::largeFiles, S::apps, S::leftovers}));
    // With false, just the first step is left; the set takes out further steps, down to an empty
    // plan.
    EXPECT_EQ(LaunchScanPlan::steps(false, {}), (V{S::cachesAndDevTools}));
    EXPECT_EQ(LaunchScanPlan::steps(false, {S::cachesAndDevTools}), V{});
    EXPECT_EQ(LaunchScanPlan::steps(true, {S::largeFiles}),
              (V{S::cachesAndDevTools, S::apps, S::leftovers}));
}

TEST(ScanStepTest, RawValuesMatchExactlyAndCategoriesMapBothWays) {
    EXPECT_EQ(scanStepFromRawValue("largeFiles"), S::largeFiles);
    EXPECT_EQ(scanStepFromRawValue("LargeFiles"), std::nullopt);
    // `everythingElse` is a step without a category, so its name doesn't read as one.
    EXPECT_EQ(overviewCategoryFromRawValue("everythingElse"), std::nullopt);
    for (auto category : allOverviewCategories()) {
        // `categories` returns a list, so the way back is checked by membership instead of
        // equality.
        auto back = categories(step(category));
        EXPECT_NE(std::find(back.begin(), back.end(), category), back.end());
        EXPECT_EQ(overviewCategoryFromRawValue(rawValue(category)), category);
    }
    EXPECT_TRUE(categories(S::everythingElse).empty());
}

}  // namespace
}  // namespace vorlo
