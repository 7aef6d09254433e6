/*
 * Checks what the Overview rows show and what clicking them does. The category tests drive a store
 * built on fakes: they change its state, make a row and read its texts, because a row is a
 * snapshot that has to be made again after a change. Opening or scanning goes back through the
 * store, and the tests then look at its tab, section, page or queue. The snapshot tests use a
 * small store of their own, whose reads are queued and run by hand.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <deque>

#include "core/Screens/Overview/OverviewCategoryRow.hpp"
#include "core/Screens/Overview/OverviewCleanSafeConfirmation.hpp"
#include "core/Screens/Overview/OverviewEverythingElseRow.hpp"
#include "core/Screens/Overview/OverviewSnapshotRow.hpp"
#include "core/Screens/ScreensStoreFixture.hpp"
#include "core/StorageOverview/LocalSnapshotStore.hpp"

namespace vorlo::testing {
namespace {

using CategoryRow = OverviewCategoryRow;
using Trailing = CategoryRow::Trailing;
constexpr std::int64_t kGB = 1'000'000'000;

class OverviewRowsTest : public ScreensStoreFixture {
  protected:
    // The share is fixed at 0.1 whatever the bytes are, so a row with figures reads "10.0%". With
    // the default of 0 bytes a test can look at the status alone.
    CategoryRow row(OverviewCategory category, std::int64_t bytes = 0) {
        return CategoryRow::make(*store, category, bytes, 0.1, wallClock, LargeFileFilterSnapshot{},
                                 OverviewLinkedRowState::normal);
    }
};

TEST_F(OverviewRowsTest, RowsFollowTheirPhase) {
    // Set before the store is made, so that the store is without access from its start.
    fake.fullDiskAccess = false;
    makeStore();
    // Not scanned without a record: the Scan button, no tooltip.
    auto caches = row(OverviewCategory::appCaches);
    EXPECT_EQ(caches.statusText, "Not scanned yet");
    EXPECT_EQ(caches.trailing, Trailing::scanButton);
    EXPECT_EQ(caches.tooltip, "");
    EXPECT_FALSE(caches.showsBadge);
    // Without access the review categories show the lock, and a click asks
    // for access instead of opening the screen.
    auto large = row(OverviewCategory::largeFiles);
    EXPECT_EQ(large.statusText, "Needs Full Disk Access");
    EXPECT_EQ(large.trailing, Trailing::lock);
    // The click raises the request for access, and the selected tab stays on the overview.
    CategoryRow::open(*store, OverviewCategory::largeFiles);
    EXPECT_TRUE(store->isLookDeeperPresented());
    EXPECT_EQ(store->selectedTab(), VorloStore::Tab::overview);

    // "Scan" queues the category's step; a waiting row shows nothing at its end.
    CategoryRow::scan(*store, OverviewCategory::appCaches);
    actor.runUntilIdle();
    // The step may have started already or may still wait in the queue; both count as accepted.
    EXPECT_TRUE(store->scanQueue().active == ScanStep::cachesAndDevTools ||
                store->isScanQueued(ScanStep::cachesAndDevTools));
    // The earlier row does not change by itself, so a new one is made, now with bytes to show
    // beside the running scan.
    caches = row(OverviewCategory::appCaches, 3 * kGB);
    EXPECT_EQ(caches.statusText, "Scanning…");
    EXPECT_TRUE(caches.shimmers);
    EXPECT_EQ(caches.trailing, Trailing::figures);
    EXPECT_EQ(caches.sizeText, "3 GB");
    EXPECT_EQ(caches.shareText, "10.0%");
    // Developer tools share the caches' scan step, so scanning one shows both as being scanned.
    EXPECT_EQ(row(OverviewCategory::devTools).statusText, "Scanning…");
}

TEST_F(OverviewRowsTest, AFinishedScanShowsItsSafeBytesAndOpensTheList) {
    fake.gitAnswers[at("Library/Caches/com.a")] = GitWorktreeStatus::clean;
    // Of the 3 GB found, just the 2 GB marked safe count for the status; the medium item stays out
    // of it.
    fillCaches({{"Library/Caches/com.a", SafetyLevel::safe, 2 * kGB, 1},
                {"Library/Caches/com.b", SafetyLevel::medium, kGB, 1}});
    const auto caches = row(OverviewCategory::appCaches, 3 * kGB);
    EXPECT_EQ(caches.phase, OverviewCategoryPhase::ready);
    EXPECT_EQ(caches.statusText, "2 GB safe to clean");
    EXPECT_EQ(caches.trailing, Trailing::figures);
    EXPECT_FALSE(caches.showsBadge);  // App Caches never carries the badge
    CategoryRow::open(*store, OverviewCategory::appCaches);
    EXPECT_EQ(store->selectedTab(), VorloStore::Tab::appCaches);
    // Changing the filter leads to the large files screen, from whichever tab is selected.
    CategoryRow::changeFilter(*store);
    EXPECT_EQ(store->selectedTab(), VorloStore::Tab::largeFiles);
    EXPECT_EQ(CategoryRow::cacheDetail(0), "Nothing safe to clean");
}

TEST_F(OverviewRowsTest, AppsAndLeftoversRowsOpenTheirUninstallerSection) {
    makeStore();
    // Starts on a third section, so the checks below can't pass just because the section was
    // already right.
    store->setUninstallSection(UninstallSection::commandLineTools);
    // Leftovers not scanned yet: their own section, where the scan shows.
    CategoryRow::open(*store, OverviewCategory::leftovers);
    EXPECT_EQ(store->selectedTab(), VorloStore::Tab::uninstaller);
    EXPECT_EQ(store->uninstallSection(), UninstallSection::leftovers);

    // Back to the overview, so that the second click has to switch both the tab and the section
    // again.
    store->setSelectedTab(VorloStore::Tab::overview);
    CategoryRow::open(*store, OverviewCategory::apps);
    EXPECT_EQ(store->selectedTab(), VorloStore::Tab::uninstaller);
    EXPECT_EQ(store->uninstallSection(), UninstallSection::installedApps);
}

// The same record is changed step by step, so later checks build on the values set earlier.
TEST_F(OverviewRowsTest, RecordedDetails) {
    ScanRecord record;
    // No safe bytes are recorded yet, so App Caches falls back to the item count.
    record.count = 4;
    EXPECT_EQ(CategoryRow::recordedDetail(OverviewCategory::apps, record, {}), "4 apps");
    EXPECT_EQ(CategoryRow::recordedDetail(OverviewCategory::appCaches, record, {}), "4 items");
    // A recorded 0 is different from no record: the text now says that nothing is safe to clean.
    record.safeBytes = 0;
    EXPECT_EQ(CategoryRow::recordedDetail(OverviewCategory::devTools, record, {}),
              "Nothing safe to clean");
    // For leftovers a count of zero has its own text, which wins over the zero safe bytes still in
    // the record.
    record.count = 0;
    EXPECT_EQ(CategoryRow::recordedDetail(OverviewCategory::leftovers, record, {}),
              "Nothing left behind");
    // Large files describe themselves by the filter: 90 days is written as 3 months.
    LargeFileFilterSnapshot filter;
    filter.sizeMB = 100;
    filter.ageDays = 90;
    EXPECT_EQ(CategoryRow::recordedDetail(OverviewCategory::largeFiles, record, filter),
              "No files over 100 MB not used in 3 months");
    // An age of 0 means no age limit, so that part of the sentence is left out.
    filter.ageDays = 0;
    record.count = 3;
    EXPECT_EQ(CategoryRow::recordedDetail(OverviewCategory::largeFiles, record, filter),
              "3 files over 100 MB");
}

TEST_F(OverviewRowsTest, TheEverythingElseRowOpensItsScreenAndMeasuresOnce) {
    makeStore();
    OverviewBreakdown breakdown;
    breakdown.totalBytes = 100 * kGB;
    breakdown.freeBytes = 40 * kGB;
    breakdown.usedBytes = 60 * kGB;
    // More than the 60 GB used, so the remainder would be -10 GB; the row shows 0 instead.
    breakdown.categoryBytes[OverviewCategory::appCaches] = 70 * kGB;
    auto everything = OverviewEverythingElseRow::make(breakdown, EverythingElsePhase::notMeasured);
    EXPECT_EQ(everything.bytes, 0);
    EXPECT_EQ(everything.shareText, "0%");
    // 60 - 10 leaves 50 GB, half of the 100 GB disk.
    breakdown.categoryBytes[OverviewCategory::appCaches] = 10 * kGB;
    everything = OverviewEverythingElseRow::make(breakdown, EverythingElsePhase::waiting);
    EXPECT_EQ(everything.sizeText, "50 GB");
    EXPECT_EQ(everything.shareText, "50.0%");
    EXPECT_EQ(everything.detail, "Measuring what it holds…");
    EXPECT_FALSE(everything.shimmers);
    // A total of zero must give a share of 0, not a division by zero.
    breakdown.totalBytes = 0;
    EXPECT_EQ(OverviewEverythingElseRow::make(breakdown, EverythingElsePhase::ready).share, 0);

    // Starts on another tab to show that opening the page also brings the overview to the front.
    store->setSelectedTab(VorloStore::Tab::settings);
    store->showEverythingElsePage();
    actor.runUntilIdle();
    EXPECT_EQ(store->selectedTab(), VorloStore::Tab::overview);
    EXPECT_EQ(store->overviewPage(), OverviewPage::everythingElse);
    EXPECT_EQ(store->everythingElsePhase(), EverythingElsePhase::measuring);
    // The fake holds this measurement without finishing it, so the phase stays at measuring for
    // the second opening.
    ASSERT_EQ(fake.everythingElse.size(), 1u);
    // Opening again while it runs leaves it running.
    store->showEverythingElsePage();
    actor.runUntilIdle();
    EXPECT_EQ(fake.everythingElse.size(), 1u);
    store->showOverviewSummary();
    EXPECT_EQ(store->overviewPage(), OverviewPage::summary);
}

TEST_F(OverviewRowsTest, TheCleanSafeConfirmationListsCategoriesWithSafeBytes) {
    fake.gitAnswers[at("Library/Caches/com.a")] = GitWorktreeStatus::clean;
    fillCaches({{"Library/Caches/com.a", SafetyLevel::safe, 2 * kGB, 1}});
    // Left empty on purpose of the last check: the safe bytes come from the store, while the "of"
    // figure comes from the breakdown.
    OverviewBreakdown breakdown;
    const auto view = OverviewCleanSafeConfirmation::make(*store, breakdown);
    EXPECT_EQ(view.title, "Move 2 GB to the Trash?");
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.rows[0].category, OverviewCategory::appCaches);
    EXPECT_EQ(view.rows[0].safeText, "2 GB");
    // A category missing from the breakdown.
    EXPECT_EQ(view.rows[0].ofText, " of 0 bytes");
}

TEST_F(OverviewRowsTest, NoSafeBytesGiveAZeroTotalAndNoRows) {
    makeStore();
    const auto view = OverviewCleanSafeConfirmation::make(*store, OverviewBreakdown{});
    EXPECT_EQ(view.title, "Move 0 bytes to the Trash?");
    EXPECT_TRUE(view.rows.empty());
}

// Gives the snapshot tests a store whose listing they set themselves. A test assigns listing and
// calls read(); until then the store keeps what it last read.
class OverviewSnapshotRowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        LocalSnapshotStore::Effects effects;
        // Looks at listing when the job runs, not when the store is made, so a later assignment
        // reaches the next read.
        effects.read = [this] { return listing; };
        effects.deleteStamps = [](const std::vector<std::string>&) {};
        effects.availableBytes = [] { return std::optional<std::int64_t>(); };
        effects.mainActor = &actor;
        effects.offMain = [this](std::function<void()> work) {
            offMain.push_back(std::move(work));
        };
        store = std::make_unique<LocalSnapshotStore>(std::move(effects));
    }
    // Refreshes and works through the queue until it is empty. The main actor runs after each job,
    // because what it handles may queue further work.
    void read() {
        store->refresh();
        while (!offMain.empty()) {
            // Moved out and removed before the call, so a job that adds to the queue can't disturb
            // its own entry.
            auto work = std::move(offMain.front());
            offMain.pop_front();
            work();
            actor.runUntilIdle();
        }
    }
    LocalSnapshot snap(const std::string& name, std::chrono::system_clock::time_point date) {
        return {name, name, date};
    }

    ManualMainActor actor;
    std::deque<std::function<void()>> offMain;
    // No value stands for a failed read, which the row reports as "Couldn't check right now".
    std::optional<LocalSnapshots> listing;
    std::unique_ptr<LocalSnapshotStore> store;
    // Midday today: a snapshot a minute old is from today at any hour the
    // tests run (just after midnight, "now" minus a minute is yesterday).
    const std::chrono::system_clock::time_point now = middayToday();

    static std::chrono::system_clock::time_point middayToday() {
        const std::time_t current = std::time(nullptr);
        std::tm local{};
        localtime_r(&current, &local);
        local.tm_hour = 12;
        local.tm_min = 0;
        local.tm_sec = 0;
        // Lets mktime work out whether summer time applies at noon; on the day of a clock change
        // it may differ from the current hour.
        local.tm_isdst = -1;
        return std::chrono::system_clock::from_time_t(std::mktime(&local));
    }
};

TEST_F(OverviewSnapshotRowTest, DetailAndControlFollowTheList) {
    using T = OverviewSnapshotRow::Trailing;
    // Nothing has been read yet, which is shown differently from a read that failed.
    EXPECT_EQ(OverviewSnapshotRow::make(*store, now).detail, "Checking...");
    read();
    EXPECT_EQ(OverviewSnapshotRow::make(*store, now).detail, "Couldn't check right now");
    // One from today: kept for the next backup, nothing to remove.
    listing = LocalSnapshots({snap("a", now - std::chrono::minutes(1))});
    read();
    auto row = OverviewSnapshotRow::make(*store, now);
    EXPECT_EQ(row.detail, "1 on this Mac, from today, kept for the next backup");
    EXPECT_EQ(row.trailing, T::none);
    // Only kept ones, the newest over a day old: Open Disk Utility.
    const auto old = now - std::chrono::hours(72);
    // b is the newest and a.backup is an hour older, yet neither can be removed, so the row has no
    // Remove button to offer.
    listing = LocalSnapshots({snap("a.backup", old - std::chrono::hours(1)), snap("b", old)});
    read();
    row = OverviewSnapshotRow::make(*store, now);
    EXPECT_EQ(row.trailing, T::openDiskUtility);
    // Five, the oldest from yesterday: Remove.
    std::vector<LocalSnapshot> five;
    // The ages run from 24 down to 20 hours; counted back from midday, all five fall on yesterday.
    // The newest is kept, which leaves 4 to remove.
    for (int i = 0; i < 5; ++i) {
        five.push_back(snap("s" + std::to_string(i), now - std::chrono::hours(24 - i)));
    }
    listing = LocalSnapshots(five);
    read();
    row = OverviewSnapshotRow::make(*store, now);
    EXPECT_EQ(row.detail, "5 on this Mac, the oldest from yesterday");
    EXPECT_EQ(row.trailing, T::removeButton);
    EXPECT_EQ(row.removable.size(), 4u);
    EXPECT_EQ(row.removeTitle, "Remove");
    // The title has to switch between singular and plural with the count.
    EXPECT_EQ(OverviewSnapshotRow::confirmationTitle(1), "Remove 1 Time Machine snapshot?");
    EXPECT_EQ(OverviewSnapshotRow::confirmationTitle(4), "Remove 4 Time Machine snapshots?");
}

TEST(OverviewSnapshotDayTest, DaysAreCalendarDays) {
    const auto now = std::chrono::system_clock::now();
    EXPECT_EQ(OverviewSnapshotRow::dayText(now, now), "today");
    EXPECT_EQ(OverviewSnapshotRow::dayText(now - std::chrono::hours(24), now), "yesterday");
    // Anything but "yesterday" will do for 40 days ago, so the wording of older dates is left
    // open.
    EXPECT_NE(OverviewSnapshotRow::dayText(now - std::chrono::hours(24 * 40), now), "yesterday");
}

}  // namespace
}  // namespace vorlo::testing
