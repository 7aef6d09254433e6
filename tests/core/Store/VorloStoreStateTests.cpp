/*
 * Checks the state a store holds outside its row lists: remembered totals, the selected tab,
 * change notifications and the overview's phases. Each test writes its values into the fixture's
 * defaults or fake first and then calls makeStore, because construction is when the store reads
 * them. Later steps drive the store directly or through the fake scan streams, and runUntilIdle
 * lets the queued work happen before the next expectation.
 */
#include <gtest/gtest.h>

#include "core/Store/StoreFixture.hpp"
#include "core/Store/VorloStore.hpp"

namespace vorlo {
namespace {

using testing::StoreFixture;
using Tab = VorloStore::Tab;

class StoreStateTest : public StoreFixture {};

TEST_F(StoreStateTest, ConstructionReadsTheRememberedValuesAndResetsACorruptTotal) {
    struct Case {
        std::optional<nlohmann::json> stored;
        std::int64_t total;
        std::optional<std::int64_t> storedAfter;
    };
    // The ceiling is inclusive: 1'000'000'000'000'000 is kept, while one more reads as 0 and is
    // also written back as 0. A negative total is left as stored, and an absent key stays absent.
    const std::vector<Case> cases = {
        {nlohmann::json(1'000'000'000'000'000), 1'000'000'000'000'000, 1'000'000'000'000'000},
        {nlohmann::json(1'000'000'000'000'001), 0, 0},
        {nlohmann::json(-5), -5, -5},
        {std::nullopt, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty key; otherwise the last one, which stores nothing, would
        // read the -5 left by the case before it.
        defaults->removeObject("totalRecoveredBytes");
        if (c.stored) {
            defaults->set("totalRecoveredBytes", *c.stored);
        }
        makeStore();
        EXPECT_EQ(store->totalMovedToTrashBytes(), c.total);
        auto after = defaults->object("totalRecoveredBytes");
        EXPECT_EQ(after.has_value(), c.storedAfter.has_value());
        if (after && c.storedAfter) {
            EXPECT_EQ(after->get<std::int64_t>(), *c.storedAfter);
        }
    }

    // Text that is no date reads as no date at all.
    defaults->setString("lastScanCompletedAt", "yesterday");
    defaults->setInteger("lastScanSafeRecoverableBytes", 0);
    makeStore();
    EXPECT_EQ(store->lastScanCompletedAt(), std::nullopt);
    EXPECT_EQ(store->lastScanSafeRecoverableBytes(), 0);
    EXPECT_EQ(store->selectedTab(), Tab::overview);
    EXPECT_EQ(store->scanPhase(), VorloStore::ScanPhase::idle);
    EXPECT_EQ(store->cacheStepPatience(), 180);
    EXPECT_TRUE(store->scanQueue().isIdle());
    EXPECT_EQ(store->liveTaskCount(), 0u);
}

TEST_F(StoreStateTest, TheLifetimeTotalNeverGoesNegativeNorPastItsCeiling) {
    defaults->setInteger("totalRecoveredBytes", 999'999'999'999'000);
    makeStore();
    store->addMovedToTrashBytes(-10);
    store->addMovedToTrashBytes(0);
    // One byte above the largest amount a single call accepts, so it is ignored whole, like the
    // negative and zero amounts before it.
    store->addMovedToTrashBytes(2'000'000'000'001);
    EXPECT_EQ(store->totalMovedToTrashBytes(), 999'999'999'999'000);
    // This amount is accepted, but the sum of 1'001'999'999'999'000 is cut to the ceiling, in
    // memory and in the defaults.
    store->addMovedToTrashBytes(2'000'000'000'000);
    EXPECT_EQ(store->totalMovedToTrashBytes(), 1'000'000'000'000'000);
    EXPECT_EQ(defaults->integerForKey("totalRecoveredBytes"), 1'000'000'000'000'000);

    // A negative stored total counts as zero once something is added: -5 and 10 give 10, not 5.
    defaults->setInteger("totalRecoveredBytes", -5);
    makeStore();
    store->addMovedToTrashBytes(10);
    EXPECT_EQ(store->totalMovedToTrashBytes(), 10);
}

TEST_F(StoreStateTest, TabsKeepTheirTitlesAndTheVisitFilterFollowsTheSelectedTab) {
    // Raw values match exactly, including case.
    EXPECT_EQ(tabFromRawValue("App Caches"), Tab::appCaches);
    EXPECT_EQ(tabFromRawValue("app caches"), std::nullopt);
    EXPECT_EQ(tabFromRawValue("Uninstaller"), std::nullopt);
    EXPECT_EQ(rawValue(Tab::uninstaller), "App Uninstaller");
    EXPECT_EQ(icon(Tab::largeFiles), "tray.full");
    EXPECT_EQ(tintDark(Tab::devTools), 0x8CB8FFu);
    EXPECT_EQ(keyboardTabs().size(), 5u);

    makeStore();
    int notifications = 0;
    auto token = store->subscribe([&] { ++notifications; });
    // Nothing safe to show: the tab opens with its remembered filter.
    store->openFromOverview(OverviewCategory::appCaches);
    EXPECT_EQ(store->safetyFilterVisitTab(), std::nullopt);
    EXPECT_EQ(store->selectedTab(), Tab::appCaches);
    store->setSelectedTab(Tab::devTools);
    // Both tab changes above take effect at once, but their notification waits for the actor to
    // run, so the two arrive as one.
    actor.runUntilIdle();
    // One notification for the whole batch.
    EXPECT_EQ(notifications, 1);
}

TEST_F(StoreStateTest, OverviewPhasesAndRecordedFiguresFollowTheScan) {
    using P = OverviewCategoryPhase;
    // Without access, a category that needs it hides even its saved record, while app caches still
    // show theirs.
    fake.fullDiskAccess = false;
    ScanRecord old;
    old.completedAt = wallClock - std::chrono::hours(24);
    old.bytes = 777;
    ScanRecordStore(*defaults).save(old, OverviewCategory::appCaches);
    ScanRecordStore(*defaults).save(old, OverviewCategory::largeFiles);
    makeStore();
    EXPECT_EQ(store->overviewPhase(OverviewCategory::largeFiles), P::needsAccess);
    EXPECT_FALSE(store->isShowingRecordedFigure(OverviewCategory::largeFiles));
    EXPECT_EQ(store->overviewPhase(OverviewCategory::appCaches), P::notScanned);
    EXPECT_TRUE(store->isShowingRecordedFigure(OverviewCategory::appCaches));

    auto scan = scope->spawn(store->scanAll());
    actor.runUntilIdle();
    EXPECT_EQ(store->overviewPhase(OverviewCategory::appCaches), P::scanning);
    EXPECT_EQ(store->overviewPhase(OverviewCategory::devTools), P::scanning)
        << "project discovery already runs";
    EXPECT_TRUE(store->isShowingRecordedFigure(OverviewCategory::appCaches));
    // With discovery over and the developer stream not yet open, dev tools go from scanning back
    // to waiting.
    fake.projects.back().finish();
    actor.runUntilIdle();
    EXPECT_EQ(store->overviewPhase(OverviewCategory::devTools), P::waiting);
    fake.general.back().finish();
    actor.runUntilIdle();
    // The developer stream exists only after the general one has finished and the actor has run,
    // so this order cannot be swapped.
    fake.developer.back().finish();
    actor.runUntilIdle();
    EXPECT_TRUE(scan.isFinished());
    EXPECT_EQ(store->overviewPhase(OverviewCategory::appCaches), P::ready);
    EXPECT_FALSE(store->overviewShowsRecordedFigures());
}

}  // namespace
}  // namespace vorlo
