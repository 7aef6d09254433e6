/*
 * Follows an app's removal from the agent's record to the Trash, with the real monitor and store
 * joined by the connection under test. A record is queued and the monitor told to drain it; the
 * store then offers a plan, and the test confirms or cancels it. The outcome travels back to the
 * monitor, which forgets or keeps the record and closes the window. Much of this runs as tasks, so
 * the tests wait for a state before they check it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/RemovedApps/RemovedAppHandoff.hpp"
#include "core/Screens/Shell/RemovedAppReviewConnection.hpp"
#include "core/Store/CleaningFixture.hpp"
#include "support/InstalledAppFixture.hpp"

namespace vorlo::testing {

namespace {

namespace fs = std::filesystem;
namespace Handoff = RemovedAppHandoff;
using Phase = RemovedAppMonitor::Phase;

}  // namespace

// An app bundle leaves the fixture's app folder while the app runs without
// its window: the real monitor drains the agent's record, the real store
// finds the app's leftovers in the fixture home, the review sheet shows them,
// and the store moves what stays ticked into the sandbox's Trash.
class RemovedAppReviewConnectionTest : public CleaningFixture {
  protected:
    // The order matters: the base fixture provides the root and home, the files must lie there
    // before anything searches for them, and the store and monitor must exist before the
    // connection that is built on both.
    void SetUp() override {
        CleaningFixture::SetUp();
        Locations::setSystemRoot(root / "system");
        writeInstalledApp(root, "system/Applications/Viewer.app", "com.example.viewer");
        // Only the path is set. No bundle is written there, so the app already counts as gone,
        // while Viewer.app stays installed.
        gone = root / "system/Applications/Gone.app";
        root.writeFile("home/Library/Application Support/com.gone.app/data", std::int64_t{5000});
        root.writeFile("home/Library/Preferences/com.gone.app.plist", std::int64_t{100});
        root.writeFile("home/Library/Logs/Gone/log", std::int64_t{300});
        leftoverEffects = LeftoverEffects::live(home);
        makeStore();
        defaults->setBool("hasCompletedOnboarding", true);
        defaults->setBool(RemovedAppMonitor::settingKey, true);
        RemovedAppMonitor::Effects effects;
        effects.fileEvents = []() -> FileEvents& { return FileEvents::live(); };
        monitor = std::make_shared<RemovedAppMonitor>(*defaults, effects);
        monitor->setWindowLink(window());
        connection = std::make_unique<RemovedAppReviewConnection>(*store, *monitor);
    }
    // Taken down in reverse: the connection was built on the monitor and the store, so it goes
    // first, and the base fixture last.
    void TearDown() override {
        connection.reset();
        monitor.reset();
        CleaningFixture::TearDown();
    }

    // Stands in for the real window. The callbacks act on the fixture's members, so a test can see
    // whether the monitor revealed, closed or hid something. With the menu-bar icon shown, ending
    // the app is an error.
    RemovedAppMonitor::WindowLink window() {
        RemovedAppMonitor::WindowLink link;
        link.appWindowIsOnScreen = [this] { return windowOnScreen; };
        link.revealWindow = [this] { windowOnScreen = true; };
        link.closeWindowWithoutQuitting = [this] {
            windowOnScreen = false;
            ++closes;
        };
        link.hideApp = [this] { ++hides; };
        link.terminate = [] { ADD_FAILURE() << "the menu-bar icon keeps the app"; };
        link.showsMenuBarIcon = [] { return true; };
        return link;
    }

    void run(MainTask<void> task) {
        auto handle = scope->spawn(std::move(task));
        runUntil([&] { return handle.isFinished(); });
    }
    // The agent saw the bundle go and asks the app to drain.
    void bundleDeparts() {
        // The record has to be queued before the URL is handled, because handling it is what makes
        // the monitor read the queue.
        Handoff::enqueue(
            {gone, "com.gone.app", "Gone", std::nullopt, std::chrono::system_clock::now()});
        monitor->handleOpenURL(Handoff::launchURL);
    }
    std::set<std::string> pendingPaths() const {
        std::set<std::string> paths;
        for (const auto& record : Handoff::pending(std::chrono::system_clock::now())) {
            paths.insert(record.path);
        }
        return paths;
    }
    std::vector<std::pair<std::string, bool>> rows(const RemovedAppLeftoverPlan& plan) const {
        std::vector<std::pair<std::string, bool>> result;
        for (const auto& item : plan.items) {
            // Cuts off the home folder and the slash after it, leaving for example
            // "Library/Logs/Gone". Paths are expected to lie inside home.
            result.emplace_back(item.path.substr(home.size() + 1), item.isSelected);
        }
        return result;
    }

    std::string gone;
    std::shared_ptr<RemovedAppMonitor> monitor;
    std::unique_ptr<RemovedAppReviewConnection> connection;
    bool windowOnScreen = false;
    int closes = 0;
    int hides = 0;
};

TEST_F(RemovedAppReviewConnectionTest,
       ADepartedBundlesLeftoversAreReviewedCleanedAndItsRecordForgotten) {
    bundleDeparts();
    runUntil([&] { return store->removedAppLeftoverPlan().has_value(); });
    auto plan = *store->removedAppLeftoverPlan();
    EXPECT_EQ(plan.app.bundleURL, gone);
    // The two paths that carry the bundle identifier arrive ticked; the log folder, which matches
    // only the app's name, is offered unticked.
    EXPECT_EQ(rows(plan), (std::vector<std::pair<std::string, bool>>{
                              {"Library/Application Support/com.gone.app", true},
                              {"Library/Logs/Gone", false},
                              {"Library/Preferences/com.gone.app.plist", true}}));
    EXPECT_EQ(monitor->phase(), Phase::reviewing);
    EXPECT_TRUE(windowOnScreen) << "the review brought the window up";
    EXPECT_TRUE(monitor->isPresenceWatchRunning());

    // The user unticks the preferences and confirms.
    for (auto& item : plan.items) {
        // Only the Application Support folder ends this way: the preferences end in ".plist" and
        // the logs in "Gone". So exactly one item may reach the Trash.
        item.isSelected = item.path.ends_with("com.gone.app");
    }
    auto confirmation = scope->spawn(store->confirmRemovedAppLeftovers(plan));
    runUntil([&] { return confirmation.isFinished() && monitor->phase() == Phase::cleaning; });
    EXPECT_EQ(trashedPaths(),
              std::set<std::string>{at("Library/Application Support/com.gone.app")});
    EXPECT_TRUE(fs::exists(at("Library/Preferences/com.gone.app.plist")));
    EXPECT_TRUE(fs::exists(at("Library/Logs/Gone")));
    // The record stays until the cleaning summary is closed.
    EXPECT_EQ(pendingPaths(), std::set<std::string>{gone});
    EXPECT_EQ(closes, 0);

    // Closing the summary ends the review: the record goes, and the window is closed and the app
    // hidden once each.
    store->dismissManualDeletionSession();
    runUntil([&] { return monitor->phase() == Phase::idle; });
    EXPECT_TRUE(pendingPaths().empty());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(hides, 1);
    // Waited for and not checked at once, as the watch may stop a little after the idle phase is
    // reached.
    runUntil([&] { return !monitor->isPresenceWatchRunning(); });
}

TEST_F(RemovedAppReviewConnectionTest, KeepingTheFilesOrAFailedCleanDecideTheRecord) {
    // "Keep Files": nothing moves, the record goes.
    bundleDeparts();
    runUntil([&] { return store->removedAppLeftoverPlan().has_value(); });
    store->cancelRemovedAppLeftovers();
    runUntil([&] { return monitor->phase() == Phase::idle; });
    EXPECT_TRUE(pendingPaths().empty());
    EXPECT_TRUE(trashedPaths().empty());

    // A clean that fails as a whole keeps the record and reviews the app
    // again once its message is gone.
    bundleDeparts();
    runUntil([&] { return store->removedAppLeftoverPlan().has_value(); });
    // Set only once the plan is there, so that the search succeeds and just the move fails.
    throwOnMove = true;
    run(store->confirmRemovedAppLeftovers(*store->removedAppLeftoverPlan()));
    ASSERT_TRUE(store->errorMessage().has_value());
    // Idle alone would also fit a finished review; the one app still in the queue shows that it
    // waits for another.
    runUntil([&] { return monitor->phase() == Phase::idle && monitor->queue().size() == 1; });
    EXPECT_EQ(pendingPaths(), std::set<std::string>{gone});
    EXPECT_FALSE(store->removedAppLeftoverPlan()) << "not over the message";
    // The failure is switched off before the message is cleared, because clearing it is what lets
    // the review come back.
    throwOnMove = false;
    store->clearErrorMessage();
    runUntil([&] { return store->removedAppLeftoverPlan().has_value(); });
    ASSERT_TRUE(store->removedAppLeftoverPlan());
    EXPECT_EQ(store->removedAppLeftoverPlan()->app.bundleURL, gone);
}

}  // namespace vorlo::testing
