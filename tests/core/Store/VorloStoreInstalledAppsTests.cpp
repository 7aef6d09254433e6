/*
 * Scans real app bundles in a temporary tree and checks what the store says removing each would
 * free. A scan has two stages: the listing finds the apps, then a measuring pass, which can
 * outlast the listing's task, replaces the guessed sizes and fills the totals. Tests wait for both
 * unless they want to catch the second one running. Recorders in the fixture show how often a
 * listing ran and which leftover folders were linked to which app.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "core/Apps/AppFolders.hpp"
#include "core/Store/UninstallRunFixture.hpp"

namespace vorlo::testing {

class InstalledAppsScanTest : public UninstallRunFixture {
  protected:
    void SetUp() override {
        UninstallRunFixture::SetUp();
        AppUninstallScanner::Effects scan;
        scan.runningBundleIDs = [] { return std::set<std::string>{}; };
        // The listing's own guess; the measuring pass replaces it.
        scan.logicalSize = [](const std::string&) { return std::optional<std::int64_t>(1); };
        scan.lastOpened = neverOpened;
        uninstallEffects->scanner = std::make_shared<AppUninstallScanner>(
            home, std::vector<std::string>{}, scan, AppDotFolderCatalog{{}});
        // Adds one entry for each listing, so the number of entries tells whether a scan really
        // ran.
        uninstallEffects->recordDriveApps = [this](const std::vector<std::string>& bundles,
                                                   const std::string&) {
            driveRecords.push_back(bundles);
        };
        uninstallEffects->recordLeftoverOwner =
            [this](const std::string& bundleID, const std::string&,
                   const std::vector<std::string>& folders, const std::string&) {
                // The recorder can be called while the test is reading the map, so both sides take
                // this lock.
                std::lock_guard lock(ownersMutex);
                owners[bundleID] = folders;
            };
    }
    // The task's end marks only the end of the listing. Waiting for the measuring flag as well
    // gives the tests final totals.
    void scan() {
        auto handle = start(store->scanInstalledApps());
        settle(
            [&] { return handle.isFinished() && !store->uninstall().isMeasuringRemovableTotals; });
    }
    // Sizes on disk depend on the file system's block size, so expected values are measured with
    // the same sizing code instead of being written as numbers.
    std::int64_t sizeOnDisk(const std::string& path) const {
        return FolderSizing::directorySizes({path}, FolderSizing::Split::fine).at(path);
    }

    std::vector<std::vector<std::string>> driveRecords;
    std::mutex ownersMutex;
    std::map<std::string, std::vector<std::string>> owners;
};

TEST_F(InstalledAppsScanTest, EachAppGetsWhatRemovingItWouldFreeCountingSharedFoldersOnce) {
    installApp("Alpha", "com.example.alpha", 50000);
    // A second app of the same name elsewhere: both match "Alpha" folders.
    writeInstalledApp(root, "system/Applications/Alpha.app", "org.other.alpha");
    root.writeFile("system/Applications/Alpha.app/Contents/Resources/payload", 9000);
    // This folder carries the bundle ID and so belongs to one app only, while the next one carries
    // the name and matches both.
    auto caches = leftover("Caches/com.example.alpha", UninstallCategory::caches, 7000);
    auto shared =
        leftover("Application Support/Alpha", UninstallCategory::applicationSupport, 3000);
    auto& s = makeStore();

    scan();

    ASSERT_EQ(s.installedApps().size(), 2u);
    EXPECT_TRUE(s.hasCompletedInstalledAppsScan());
    EXPECT_FALSE(s.isScanningInstalledApps());
    EXPECT_TRUE(s.hasMeasuredAllRemovableTotals());
    // No measuring task is kept once the totals are complete.
    EXPECT_FALSE(s.removableTotalsTask());
    const auto& first = s.installedApps()[0];
    const auto& second = s.installedApps()[1];
    // The measured bundle sizes replace the listing's guess.
    EXPECT_EQ(first.bundleSizeBytes, sizeOnDisk(first.bundleURL));
    EXPECT_GT(first.bundleSizeBytes, 1);
    // Looks at the bundle ID rather than the position, so the expected sizes hold whichever of the
    // two equally named apps is listed first.
    auto own = [&](const InstalledApp& app) {
        return sizeOnDisk(app.bundleURL) +
               (app.bundleID == "com.example.alpha" ? sizeOnDisk(caches.path) : 0);
    };
    const auto& totals = s.uninstall().removableBytesByAppID;
    // The shared folder counts toward the first app in the list only.
    EXPECT_EQ(totals.at(first.id()), own(first) + sizeOnDisk(shared.path));
    // The second app also matches the shared folder but does not get its bytes. Adding up the list
    // therefore gives what removing both would free, without counting the folder twice.
    EXPECT_EQ(totals.at(second.id()), own(second));
    EXPECT_EQ(s.removableBytes(second), totals.at(second.id()));
    const auto& footprint = s.uninstall().appFootprintItemsByAppID.at(first.id());
    EXPECT_TRUE(std::any_of(footprint.begin(), footprint.end(), [&](const OverviewSizedItem& item) {
        return item.path == OverviewSizedItem::normalized(shared.path);
    }));
    EXPECT_TRUE(s.scanRecords().contains(OverviewCategory::apps));
    EXPECT_EQ(driveRecords.size(), 1u);
    // The name match is remembered for both apps.
    settle([&] {
        std::lock_guard lock(ownersMutex);
        return owners.size() == 2;
    });
    // Taken only after the wait, since the condition above locks the same mutex and std::mutex
    // cannot be locked twice by one thread.
    std::lock_guard lock(ownersMutex);
    EXPECT_EQ(owners["com.example.alpha"], std::vector<std::string>{shared.path});
    EXPECT_EQ(owners["org.other.alpha"], std::vector<std::string>{shared.path});
}

// A refused scan must not count as done, or granting access later would never lead to a list.
TEST_F(InstalledAppsScanTest, WithoutFullDiskAccessNothingRunsAndAFinishedScanIsNotRepeated) {
    installApp("Alpha", "com.example.alpha");
    fake.fullDiskAccess = false;
    auto& s = makeStore();
    auto refused = start(s.scanInstalledAppsIfNeeded());
    settle([&] { return refused.isFinished(); });
    EXPECT_TRUE(s.installedApps().empty());
    EXPECT_FALSE(s.hasCompletedInstalledAppsScan());
    EXPECT_TRUE(driveRecords.empty());

    fake.fullDiskAccess = true;
    auto first = start(s.scanInstalledAppsIfNeeded());
    settle([&] { return first.isFinished() && !s.uninstall().isMeasuringRemovableTotals; });
    ASSERT_TRUE(s.hasMeasuredAllRemovableTotals());
    auto again = start(s.scanInstalledAppsIfNeeded());
    settle([&] { return again.isFinished(); });
    // Still one listing: the refused call made none, and the call after the finished scan made
    // none either.
    EXPECT_EQ(driveRecords.size(), 1u);
}

TEST_F(InstalledAppsScanTest, ANewScanDuringMeasuringRestartsTheLists) {
    installApp("Alpha", "com.example.alpha");
    auto& s = makeStore();
    auto first = start(s.scanInstalledApps());
    // Waits for the listing alone, so that the next scan can start while the measuring pass is
    // still under way.
    settle([&] { return first.isFinished(); });
    auto oldPass = s.removableTotalsTask();
    // Copied as a number before the second scan, so that the rise by one can be checked
    // afterwards.
    const auto generation = s.uninstall().installedAppsScanGeneration;
    scan();
    EXPECT_TRUE(oldPass.isFinished());
    EXPECT_EQ(s.uninstall().installedAppsScanGeneration, generation + 1);
    // One row shows that the second listing replaced the first instead of adding to it.
    EXPECT_EQ(s.installedApps().size(), 1u);
    EXPECT_TRUE(s.hasMeasuredAllRemovableTotals());
}

// The same number is shown in several places: the totals, the scan record, the sized items and the
// breakdown. All of them must equal the sum over the apps.
TEST_F(InstalledAppsScanTest, TheAppsCategoryCountsEveryAppAtWhatRemovingItFrees) {
    installApp("Alpha", "com.example.alpha", 50000);
    installApp("Beta", "com.example.beta", 20000);
    leftover("Application Support/com.example.alpha", UninstallCategory::applicationSupport, 7000);
    auto& s = makeStore();
    EXPECT_EQ(s.overviewPhase(OverviewCategory::apps), OverviewCategoryPhase::notScanned);

    scan();

    ASSERT_EQ(s.installedApps().size(), 2u);
    std::int64_t removable = 0;
    for (const auto& app : s.installedApps()) {
        removable += s.removableBytes(app);
    }
    // Without this check the comparisons below would also pass if every size were 0.
    EXPECT_GT(removable, 0);
    const auto totals = s.appsTotals();
    EXPECT_EQ(totals.count, 2);
    EXPECT_EQ(totals.bytes, removable);
    const auto& record = s.scanRecords().at(OverviewCategory::apps);
    EXPECT_EQ(record.count, 2);
    EXPECT_EQ(record.bytes, removable);
    EXPECT_EQ(s.overviewPhase(OverviewCategory::apps), OverviewCategoryPhase::ready);
    EXPECT_TRUE(s.isSettled(OverviewCategory::apps));
    EXPECT_TRUE(s.hasSessionResults(ScanStep::apps));
    // The footprints feed the storage map: every app's bundle and leftovers.
    std::int64_t itemBytes = 0;
    std::set<std::string> paths;
    for (const auto& item : s.overviewSizedItems(OverviewCategory::apps)) {
        itemBytes += item.bytes;
        paths.insert(item.path);
    }
    EXPECT_EQ(itemBytes, removable);
    EXPECT_TRUE(paths.contains(at("Library/Application Support/com.example.alpha")));
    constexpr std::int64_t disk = 1'000'000'000;
    EXPECT_EQ(s.overviewBreakdown(disk, disk / 2).bytes(OverviewCategory::apps), removable);

    // What lies on another drive takes no room on this disk.
    AppFolders::ScopedVolumes drives{root / "home"};
    // The whole home folder now counts as another drive, so the items drop out without a new scan;
    // the filter works when they are read.
    EXPECT_EQ(s.overviewSizedItems(OverviewCategory::apps).size(), 0u);
}

// A count of 0 looks the same before and after a scan. Only the phase tells them apart: notScanned
// before, ready once a listing has finished empty.
TEST_F(InstalledAppsScanTest, AFinishedListingWithoutAppsIsSettled) {
    auto& s = makeStore();
    scan();
    EXPECT_TRUE(s.installedApps().empty());
    EXPECT_TRUE(s.isSettled(OverviewCategory::apps));
    EXPECT_TRUE(s.hasSessionResults(ScanStep::apps));
    EXPECT_EQ(s.overviewPhase(OverviewCategory::apps), OverviewCategoryPhase::ready);
    EXPECT_EQ(s.appsTotals().count, 0);
}

}  // namespace vorlo::testing
