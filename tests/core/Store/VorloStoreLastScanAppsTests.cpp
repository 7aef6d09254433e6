#include <gtest/gtest.h>

#include "core/LastScan/LastScanStore.hpp"
#include "core/Store/LastScanRowConversion.hpp"
#include "core/Store/UninstallRunFixture.hpp"
#include "platform/FileSystem/AtomicFile.hpp"

// The installed apps and the leftovers of deleted apps in the last-scan file:
// captured from the live scans of a fixture home, restored at launch, withdrawn
// by the live rows that stand for them, and taken out when they are removed.

namespace vorlo::testing {
namespace {

namespace conv = LastScanRowConversion;

class StoreLastScanAppsTest : public UninstallRunFixture {
  protected:
    void SetUp() override {
        UninstallRunFixture::SetUp();
        fileStore = std::make_shared<LastScanStore>(root / "data/last-scan.json",
                                                    LastScanSnapshot::currentAppBuild(), home);
        lastScanStore = fileStore;
        leftoverEffects->orphanStream = [this] {
            ScanEventStream<UninstallItem> stream;
            for (const auto& item : orphans) {
                stream.inbox.push(item);
            }
            stream.inbox.finish();
            return stream;
        };
    }

    void scanApps() {
        auto handle = start(store->scanInstalledApps());
        settle(
            [&] { return handle.isFinished() && !store->uninstall().isMeasuringRemovableTotals; });
    }
    void scanOrphans() {
        auto handle = start(store->scanOrphanLeftovers());
        settle([&] { return handle.isFinished(); });
    }
    void restore(const LastScanSnapshot& snapshot) {
        std::set<LastScanSection> sections(allLastScanSections.begin(), allLastScanSections.end());
        fileStore->save(sections, snapshot);
        fileStore->flush();
        makeStore();
        auto handle = start(store->loadLastScan());
        settle([&] { return handle.isFinished(); });
    }
    std::optional<LastScanSnapshot> fileContents() {
        fileStore->flush();
        auto text = AtomicFile::read(root / "data/last-scan.json");
        return text ? LastScanSnapshot::decoded(*text) : std::nullopt;
    }
    // The previous run's file: two apps (one with its removable bytes) and
    // two leftovers, all on disk.
    LastScanSnapshot previousRun() {
        alpha = installApp("Alpha", "com.example.alpha");
        beta = installApp("Beta", "com.example.beta");
        logs = leftover("Logs/Gone", UninstallCategory::logs);
        caches = leftover("Caches/com.gone.app", UninstallCategory::caches);
        LastScanSnapshot snapshot(LastScanSnapshot::currentAppBuild());
        snapshot.apps = LastScanSnapshot::Section<SavedInstalledApp>{
            100, {conv::saved(alpha, 70'000), conv::saved(beta, std::nullopt)}};
        snapshot.leftovers =
            LastScanSnapshot::Section<SavedLeftover>{200, {conv::saved(logs), conv::saved(caches)}};
        return snapshot;
    }
    static std::vector<std::string> bundlesOf(const std::vector<InstalledApp>& apps) {
        std::vector<std::string> paths;
        for (const auto& app : apps) {
            paths.push_back(app.bundleURL);
        }
        return paths;
    }
    static std::vector<std::string> pathsOf(const std::vector<UninstallItem>& items) {
        std::vector<std::string> paths;
        for (const auto& item : items) {
            paths.push_back(item.path);
        }
        return paths;
    }

    std::shared_ptr<LastScanStore> fileStore;
    std::vector<UninstallItem> orphans;
    InstalledApp alpha, beta;
    UninstallItem logs, caches;
};

TEST_F(StoreLastScanAppsTest, AppsAreSavedOnceMeasuredWithTheirRemovableBytesAndLeftoversAsFound) {
    const InstalledApp app = installApp("Alpha", "com.example.alpha", 50'000);
    UninstallItem gone = leftover("Caches/com.gone.app", UninstallCategory::caches);
    gone.matchReason = MatchReason::libraryCrossEvidence;
    gone.keptForApp = "Other";
    gone.ownerBundleIDs = {"com.gone.app"};
    orphans = {gone};
    makeStore();

    scanApps();
    scanOrphans();
    settle([&] { return !store->hasPendingLastScanWrite(); });
    auto file = fileContents();
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->apps);
    ASSERT_EQ(file->apps->rows.size(), 1u);
    const SavedInstalledApp& saved = file->apps->rows[0];
    EXPECT_EQ(saved.bundleURL, app.bundleURL);
    EXPECT_EQ(saved.bundleID, "com.example.alpha");
    ASSERT_TRUE(saved.removableBytes);
    EXPECT_EQ(*saved.removableBytes,
              store->uninstall().removableBytesByAppID.at(store->installedApps()[0].id()));
    ASSERT_TRUE(file->leftovers);
    ASSERT_EQ(file->leftovers->rows.size(), 1u);
    EXPECT_EQ(file->leftovers->rows[0].matchReason, "libraryCrossEvidence");
    EXPECT_EQ(file->leftovers->rows[0].category, "caches");
    // Read back, the saved leftover is the live row, unselected.
    UninstallItem back = *conv::restored(file->leftovers->rows[0]);
    gone.isSelected = false;
    EXPECT_EQ(back, gone);
}

TEST_F(StoreLastScanAppsTest, RestoredRowsStandUntilALiveRowOfTheSamePathOrTheFinishedListing) {
    restore(previousRun());
    const LastScanRows& rows = store->lastScanRows();
    EXPECT_EQ(bundlesOf(rows.installedApps), (std::vector{alpha.bundleURL, beta.bundleURL}));
    EXPECT_EQ(rows.removableBytesByAppPath,
              (std::map<std::string, std::int64_t>{{alpha.bundleURL, 70'000}}));
    EXPECT_EQ(pathsOf(rows.orphanLeftovers), (std::vector{logs.path, caches.path}));
    EXPECT_EQ(rows.savedAt.at(LastScanSection::apps), LastScanCoding::timePoint(100));
    EXPECT_FALSE(rows.orphanLeftovers[0].isSelected);
    // A restored row cannot be selected: only live rows can.
    store->toggleAppSelected(alpha.id());
    store->toggleOrphanSelected(logs.id());
    EXPECT_TRUE(store->uninstall().selectedAppIDs.empty());
    EXPECT_TRUE(store->orphanSelectedIDs().empty());

    // The finished listing of leftovers drops the restored ones it did not find.
    scanOrphans();
    EXPECT_TRUE(store->lastScanRows().orphanLeftovers.empty());
    EXPECT_EQ(store->lastScanRows().savedAt.count(LastScanSection::leftovers), 0u);

    // A live app with the same bundle path withdraws only its own row, and
    // the restored removable bytes stay until the apps are measured.
    store->setInstalledApps({alpha});
    EXPECT_EQ(bundlesOf(store->lastScanRows().installedApps), std::vector{beta.bundleURL});
    EXPECT_FALSE(store->lastScanRows().removableBytesByAppPath.empty());
    scanApps();
    EXPECT_TRUE(store->lastScanRows().installedApps.empty());
    EXPECT_TRUE(store->lastScanRows().removableBytesByAppPath.empty());
}

TEST_F(StoreLastScanAppsTest, ALiveLeftoverOfTheSamePathWithdrawsItsRestoredRowAtOnce) {
    // The scan publishes its rows as they come: a live leftover elsewhere in
    // the same folder withdraws nothing, the same path withdraws its restored
    // row before the listing finishes.
    std::vector<MainEventInbox<UninstallItem>> streams;
    leftoverEffects->orphanStream = [&streams] {
        ScanEventStream<UninstallItem> stream;
        streams.push_back(stream.inbox);
        return stream;
    };
    restore(previousRun());
    auto handle = start(store->scanOrphanLeftovers());
    ASSERT_EQ(streams.size(), 1u);
    streams[0].push(leftover("Logs/Other", UninstallCategory::logs));
    settle([&] { return store->orphanLeftovers().size() == 1; });
    EXPECT_EQ(pathsOf(store->lastScanRows().orphanLeftovers),
              (std::vector{logs.path, caches.path}));
    streams[0].push(logs);
    settle([&] { return store->orphanLeftovers().size() == 2; });
    EXPECT_EQ(pathsOf(store->lastScanRows().orphanLeftovers), std::vector{caches.path});
    streams[0].finish();
    settle([&] { return handle.isFinished(); });
}

TEST_F(StoreLastScanAppsTest, RemovedAppsAndLeftoversLeaveTheRestoredRowsAndTheFile) {
    restore(previousRun());
    // The app's bundle went to the Trash behind the app's back.
    std::filesystem::remove_all(beta.bundleURL);
    store->forgetRemovedApp(beta.bundleURL);
    store->removeLastScanRows([&](const std::string& path) { return path == caches.path; });
    store->forgetInLastScanFile({caches.path});
    EXPECT_EQ(bundlesOf(store->lastScanRows().installedApps), std::vector{alpha.bundleURL});
    EXPECT_EQ(pathsOf(store->lastScanRows().orphanLeftovers), std::vector{logs.path});
    // The emptied lists keep their dates.
    EXPECT_EQ(store->lastScanRows().savedAt.size(), 2u);
    auto file = fileContents();
    ASSERT_TRUE(file);
    ASSERT_EQ(file->apps->rows.size(), 1u);
    EXPECT_EQ(file->apps->rows[0].bundleURL, alpha.bundleURL);
    ASSERT_EQ(file->leftovers->rows.size(), 1u);
    EXPECT_EQ(file->leftovers->rows[0].path, logs.path);

    // A bundle gone from the disk by the next launch is not restored.
    std::filesystem::remove_all(alpha.bundleURL);
    makeStore();
    auto next = start(store->loadLastScan());
    settle([&] { return next.isFinished(); });
    EXPECT_TRUE(store->lastScanRows().installedApps.empty());
    EXPECT_EQ(pathsOf(store->lastScanRows().orphanLeftovers), std::vector{logs.path});
}

TEST(LastScanRowConversion, AppsAndLeftoversComeBackAsSavedOrNotAtAll) {
    InstalledApp app;
    app.name = "Alpha";
    app.bundleURL = "/Applications/Alpha.app";
    app.bundleID = "com.example.alpha";
    app.bundleSizeBytes = 9;
    app.isRunning = true;
    app.volumeName = "Other";
    app.lastOpened = LastScanCoding::timePoint(500);
    app.homebrewCask = HomebrewCask{"alpha", "/opt/homebrew"};
    SavedInstalledApp saved = conv::saved(app, 12);
    EXPECT_EQ(saved.caskToken, "alpha");
    EXPECT_EQ(saved.removableBytes, 12);
    InstalledApp back = conv::restored(saved);
    EXPECT_FALSE(back.isRunning);
    EXPECT_FALSE(back.volumeName);
    back.isRunning = true;
    back.volumeName = "Other";
    EXPECT_EQ(back, app);
    saved.caskPrefix.reset();
    EXPECT_FALSE(conv::restored(saved).homebrewCask);

    UninstallItem item;
    item.path = "/Users/me/Library/Caches/com.gone.app";
    item.category = UninstallCategory::groupContainers;
    item.matchReason = MatchReason::bundleID;
    item.isSelected = true;
    SavedLeftover leftover = conv::saved(item);
    EXPECT_EQ(leftover.category, "groupContainers");
    EXPECT_EQ(leftover.matchReason, "bundleID");
    ASSERT_TRUE(conv::restored(leftover));
    EXPECT_FALSE(conv::restored(leftover)->isSelected);
    // Names are read case-sensitively; an unknown one drops the row.
    struct Case {
        std::string category, reason;
    };
    for (const Case& bad : {Case{"caches", "bundleId"}, Case{"Caches", "bundleID"},
                            Case{"caches", ""}, Case{"trash", "appName"}}) {
        leftover.category = bad.category;
        leftover.matchReason = bad.reason;
        EXPECT_FALSE(conv::restored(leftover)) << bad.category << " " << bad.reason;
    }
}

}  // namespace
}  // namespace vorlo::testing
