#include <gtest/gtest.h>

#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Store/StoreFixture.hpp"

namespace vorlo::testing {
namespace {

using Event = EverythingElseMeasureEvent;
constexpr std::int64_t GB = 1'000'000'000;

class StoreEverythingElseTest : public StoreFixture {
  protected:
    EverythingElseMeasureRoot docs() const {
        return {EverythingElseGroup::documents, at("Documents"),
                EverythingElseMeasureRoot::Kind::children(), false};
    }
    void measureOnce(std::int64_t folderBytes) {
        auto task = start(store->measureEverythingElse());
        auto& inbox = fake.everythingElse.back();
        inbox.push({Event::Planned{{docs()}}});
        inbox.push({Event::Progress{docs(), 0.5}});
        inbox.push({Event::Measured{EverythingElseMeasuredRoot(
            docs(), {{at("Documents/a"), folderBytes}, {at("Documents/b"), 2 * GB}}, 0)}});
        inbox.finish();
        actor.runUntilIdle();
        ASSERT_TRUE(task.isFinished());
    }
};

TEST_F(StoreEverythingElseTest, AMeasurementRunsToItsBreakdown) {
    makeStore();
    EXPECT_EQ(store->everythingElsePhase(), EverythingElsePhase::notMeasured);
    EXPECT_FALSE(store->everythingElseBreakdown(100 * GB, 50 * GB, std::nullopt));
    measureOnce(3 * GB);
    ASSERT_TRUE(store->everythingElseMeasurement());
    EXPECT_TRUE(store->everythingElseMeasurement()->isComplete);
    EXPECT_EQ(store->everythingElseMeasurement()->completedAt, wallClock);
    EXPECT_EQ(store->everythingElsePhase(), EverythingElsePhase::ready);
    auto breakdown = store->everythingElseBreakdown(100 * GB, 50 * GB, 1 * GB);
    ASSERT_TRUE(breakdown);
    EXPECT_EQ(breakdown->bytes(EverythingElseGroup::documents), 5 * GB);
    EXPECT_EQ(breakdown->trashBytes, 1 * GB);
    EXPECT_EQ(breakdown->systemDataBytes(), 44 * GB);

    // An excluded folder leaves its group.
    root.makeDir("home/Documents/b");
    ExcludedPathsStore::write(at("Documents/b"), "b", wallClock);
    store->refreshExcludedPaths();
    breakdown = store->everythingElseBreakdown(100 * GB, 50 * GB, 1 * GB);
    EXPECT_EQ(breakdown->bytes(EverythingElseGroup::documents), 3 * GB);
}

TEST_F(StoreEverythingElseTest, StoppingBringsThePreviousMeasurementBack) {
    makeStore();
    measureOnce(3 * GB);
    const auto previous = store->everythingElseMeasurement();
    auto task = start(store->measureEverythingElse());
    fake.everythingElse.back().push({Event::Planned{{}}});
    actor.runUntilIdle();
    EXPECT_EQ(store->everythingElsePhase(), EverythingElsePhase::measuring);
    EXPECT_TRUE(store->everythingElseMeasurement()->plannedRoots.empty());
    task.cancel();
    fake.everythingElse.back().push({Event::Planned{{}}});
    actor.runUntilIdle();
    EXPECT_EQ(store->everythingElseMeasurement(), previous);
    EXPECT_FALSE(store->isMeasuringEverythingElse());
    EXPECT_EQ(store->everythingElsePhase(), EverythingElsePhase::ready);
}

}  // namespace
}  // namespace vorlo::testing
