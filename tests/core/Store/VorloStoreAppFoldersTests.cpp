/*
 * Checks how the store follows the folders that hold apps: when a folder or drive change leads to
 * a rescan, how apps are grouped into suites, and what adding a folder reports. The fixture builds
 * the store over fakes and turns its callbacks into counters. Each test drives the store and then
 * calls settle, which pumps the main actor until background work has posted back, before it reads
 * those counters. Where the result also depends on the fixture's clock, advance has to come before
 * settle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "core/Apps/AppFolderAdding.hpp"
#include "core/Apps/AppFolders.hpp"
#include "core/Store/StoreFixture.hpp"
#include "core/Utilities/BackgroundWork.hpp"
#include "platform/Locations/Locations.hpp"

namespace vorlo::testing {

namespace {

// The name is the text after the last slash, so "/x/Vendor/A.app" gives "A.app". Without a slash,
// rfind returns npos and adding 1 wraps to 0, which keeps the whole string.
InstalledApp installedApp(const std::string& path) {
    InstalledApp a;
    a.bundleURL = path;
    a.name = path.substr(path.rfind('/') + 1);
    return a;
}

}  // namespace

class VorloStoreAppFoldersTest : public StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        // Set before a test body builds its store, so that paths such as
        // system/Volumes/Data/Applications can be created inside the fixture's own tree.
        Locations::setSystemRoot(root / "system");
    }

    VorloStore& makeAppStore() {
        VorloStore::Dependencies deps;
        deps.scanSources = fake.make();
        // Only the apps step leaves a trace; other steps finish at once, so appScans holds nothing
        // but apps scans, in the order they ran.
        deps.scanSources->fullAccessStep = [this](ScanStep step, bool forced) -> MainTask<void> {
            if (step == ScanStep::apps) {
                appScans.push_back(forced);
            }
            co_return;
        };
        deps.initialFullDiskAccess = [] { return true; };
        // The path alone decides the team: bundles below a Vendor folder share one, others have
        // none. Calls are counted even when no team is found, so a cached answer shows up as a
        // read that did not happen.
        deps.appTeamIDReader = [this](const std::string& bundle) -> std::optional<std::string> {
            ++teamReads;
            return bundle.find("/Vendor/") != std::string::npos ? std::optional("TEAM000001")
                                                                : std::nullopt;
        };
        deps.postAppFoldersChanged = [this] { ++posts; };
        store = std::make_unique<VorloStore>(*defaults, std::move(deps));
        scope = std::make_unique<TaskScope>();
        return *store;
    }

    // Runs the main actor until `done` holds (background reads post back to it).
    void settle(const std::function<bool()>& done) {
        // Gives up after 400 rounds of 5 ms, about two seconds, without failing the test itself.
        // The expectations after the call have to catch a condition that never came true.
        for (int i = 0; i < 400 && !done(); ++i) {
            actor.runUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // One more pump runs what was queued in the same moment as the result that satisfied the
        // condition.
        actor.runUntilIdle();
    }

    // Atomic because a background read may raise it while the test thread looks at it.
    std::atomic<int> teamReads{0};
    int posts = 0;
    // Each apps scan the queue ran: whether it was forced.
    std::vector<bool> appScans;
};

TEST_F(VorloStoreAppFoldersTest, FolderChangesAskForARescanOnlyAfterApps) {
    auto& s = makeAppStore();
    AppFolders::ScopedVolumes volumes{root / "Volumes"};
    s.appFoldersChanged();
    settle([&] { return !s.lastAppFolderRoots().empty(); });
    EXPECT_EQ(posts, 1);
    // Until an apps scan has completed, a folder change is announced and the roots are read again,
    // but no scan is queued.
    EXPECT_TRUE(appScans.empty());
    EXPECT_EQ(s.lastAppFolderRoots().size(), 2u);

    s.setHasCompletedInstalledAppsScan(true);
    s.appFoldersChanged();
    settle([&] { return !appScans.empty(); });
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(appScans, std::vector<bool>{true});
}

TEST_F(VorloStoreAppFoldersTest, ADriveRescansOnlyWhenTheRootsChange) {
    auto& s = makeAppStore();
    s.setHasCompletedInstalledAppsScan(true);
    s.startWatchingAppFolderDrives();
    settle([&] { return !s.lastAppFolderRoots().empty(); });
    const auto baseline = s.lastAppFolderRoots();
    EXPECT_TRUE(appScans.empty());

    // A drive without an Applications folder changes nothing.
    root.makeDir("system/Volumes/Empty");
    s.driveMountsChanged();
    // Nothing is expected to happen, so there is no condition to wait for. Twenty rounds of 5 ms
    // give an unwanted rescan about 100 ms to show itself.
    for (int i = 0; i < 20; ++i) {
        actor.runUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(s.lastAppFolderRoots(), baseline);
    EXPECT_TRUE(appScans.empty());

    root.makeDir("system/Volumes/Data/Applications");
    s.driveMountsChanged();
    settle([&] { return !appScans.empty(); });
    EXPECT_EQ(s.lastAppFolderRoots().back(), root / "system/Volumes/Data/Applications");
    EXPECT_EQ(appScans, std::vector<bool>{true});
}

TEST_F(VorloStoreAppFoldersTest, SuitesAreGroupedOnceAfterABurstAndTeamsAreCached) {
    auto& s = makeAppStore();
    const std::string apps = root / "system/Applications";
    s.refreshAppFolderPaths();
    // The roots must be known before the apps are set, because grouping depends on where an app
    // lies below them.
    settle([&] { return !s.appFolderPaths().roots.empty(); });
    std::vector<InstalledApp> list = {installedApp(apps + "/Vendor/A.app"),
                                      installedApp(apps + "/Lone.app")};
    for (int i = 0; i < 10; ++i) {
        list.push_back(installedApp(apps + "/Vendor/X" + std::to_string(i) + ".app"));
        s.setInstalledApps(list);
        advance(std::chrono::milliseconds(100));
    }
    advance(std::chrono::milliseconds(300));
    settle([&] { return !s.appSuiteGroups().empty(); });
    ASSERT_EQ(s.appSuiteGroups().size(), 1u);
    // The list holds 12 apps: A, X0 to X9 and Lone. The group and the read count both stop at 11,
    // so Lone.app is neither grouped nor read.
    EXPECT_EQ(s.appSuiteGroups()[0].appIDs.size(), 11u);
    EXPECT_EQ(teamReads.load(), 11);

    // The same set in another order starts nothing; a new member reads only itself.
    std::reverse(list.begin(), list.end());
    s.setInstalledApps(list);
    list.push_back(installedApp(apps + "/Vendor/New.app"));
    s.setInstalledApps(list);
    advance(std::chrono::milliseconds(300));
    settle([&] { return s.appSuiteGroups()[0].appIDs.size() == 12; });
    EXPECT_EQ(teamReads.load(), 12);

    // Asking about one member brings back its whole suite: 11 apps plus New.app make 12.
    const auto context = s.suiteContext({apps + "/Vendor/New.app"});
    EXPECT_EQ(context.groups.size(), 1u);
    EXPECT_EQ(context.apps.size(), 12u);
    const auto none = s.suiteContext({apps + "/Lone.app"});
    EXPECT_TRUE(none.groups.empty());
    EXPECT_TRUE(none.apps.empty());
    EXPECT_EQ(s.appFolderSummary().folders.at(0).appCount, 13);
}

TEST_F(VorloStoreAppFoldersTest, AddingAFolderTellsTheStoreOnlyWhenItWasSaved) {
    auto& s = makeAppStore();
    BackgroundWork background;
    const auto attempt = [&](const std::string& folder) {
        // The outer optional stays empty until the coroutine ends. The inner one is empty when the
        // folder was saved and holds the message when it was not, so settle must wait on the outer
        // one.
        std::optional<std::optional<std::string>> answer;
        // Named, so its captures outlive the coroutine that reads them.
        const auto adding = [&]() -> MainTask<void> {
            answer =
                co_await AppFolderAdding::add(folder, background, [&s] { s.appFoldersChanged(); });
        };
        start(adding());
        settle([&] { return answer.has_value(); });
        // A timeout becomes a text of its own, so it can't pass for the empty answer that means
        // success.
        return answer.value_or(std::optional<std::string>("no answer"));
    };
    EXPECT_EQ(attempt(home),
              "Choose the folder that holds your apps, not your home folder or a whole drive.");
    EXPECT_EQ(posts, 0);

    const std::string apps = root.makeDir("home/Apps");
    EXPECT_EQ(attempt(apps), std::nullopt);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(AppFolders::roots(home).back(), apps);

    // The hand-off folder's place is taken: nothing can be saved.
    std::filesystem::rename(root / "data/local.glimbrook.vavez.orvell.handoff", root / "moved");
    root.writeFile("data/local.glimbrook.vavez.orvell.handoff", "in the way");
    EXPECT_EQ(attempt(root.makeDir("home/More")), AppFolderAdding::saveFailedMessage());
    // Still 1 from the earlier success: the callback is not run when saving fails.
    EXPECT_EQ(posts, 1);
}

}  // namespace vorlo::testing
