/*
 * Drives the browser cache tab through selection, confirmation, clean and receipt with fake
 * effects in place of the system. Each test edits the fixture's `installed`, `running` or
 * `result`, which the effect lambdas read when they are called, and then checks the tab's flags
 * and texts. The main actor is run by hand, so work queued on it waits until a test pumps it.
 * After clean(), finishClean() must run before the outcome is checked.
 */
#include <gtest/gtest.h>

#include "core/Screens/BrowserCaches/BrowserCachesState.hpp"
#include "platform/MainActor/ManualMainActor.hpp"

namespace vorlo {
namespace {

// A count of 0 leaves the folders empty, which is how the tests get a browser that cannot be
// selected. The paths are made up and differ by index.
BrowserCacheEntry browser(const std::string& id, const std::string& name, int folders) {
    BrowserCacheEntry entry{id, name, "/Applications/" + name + ".app", {}};
    for (int i = 0; i < folders; ++i) {
        entry.folders.push_back("/h/Library/Caches/" + id + "/" + std::to_string(i));
    }
    return entry;
}

class BrowserCachesStateTest : public ::testing::Test {
  protected:
    void SetUp() override { MainActor::setShared(&actor); }
    // The state goes first. The queue is then drained while the actor is still the shared one, so
    // continuations left over from a clean run before the global pointer is cleared.
    void TearDown() override {
        state.reset();
        actor.runUntilIdle();
        MainActor::setShared(nullptr);
    }

    BrowserCachesState& make() {
        BrowserCachesState::Effects effects;
        // The lambdas reach the members through `this` at call time, so a test can set `running`
        // or `result` after make() and the next clean sees it.
        effects.installedBrowsers = [this] { return installed; };
        effects.runningBundleIDs = [this] { return running; };
        effects.clean = [this](const std::vector<BrowserCacheEntry>& entries) {
            // Recorded off the main actor, so tests read it only after finishClean().
            cleanedWith.push_back(entries);
            return result;
        };
        state = std::make_unique<BrowserCachesState>(effects, [this] { ++changes; });
        // The list is read here, so a different `installed` must be set before make() or followed
        // by another refresh().
        state->refresh();
        return *state;
    }
    // Waits for the clean's work off the main actor, then runs what follows.
    void finishClean() {
        // Pumping and sleeping alternate because the work needs both the other thread and this
        // actor. 500 rounds of 2 ms bound the sleeping to about a second, so a stuck clean fails
        // instead of hanging.
        for (int i = 0; i < 500 && !state->cleanTask().isFinished(); ++i) {
            actor.runUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        actor.runUntilIdle();
        ASSERT_TRUE(state->cleanTask().isFinished());
    }

    ManualMainActor actor;
    // Tests pick entries by index: 0 has two folders, 1 has three and 2 has none.
    std::vector<BrowserCacheEntry> installed = {browser("org.mozilla.firefox", "Firefox", 2),
                                                browser("com.google.Chrome", "Google Chrome", 3),
                                                browser("com.apple.Safari", "Safari", 0)};
    std::set<std::string> running;
    BrowserCacheCleaner::CleanResult result;
    std::vector<std::vector<BrowserCacheEntry>> cleanedWith;
    int changes = 0;
    std::unique_ptr<BrowserCachesState> state;
};

TEST_F(BrowserCachesStateTest, SelectionKeepsOnlyBrowsersWithCacheFolders) {
    auto& tab = make();
    EXPECT_EQ(BrowserCachesState::folderCountText(installed[2]),
              "No accessible cache folders found");
    EXPECT_EQ(BrowserCachesState::folderCountText(installed[1]), "3 cache folder(s)");
    EXPECT_FALSE(tab.canCleanSelected());
    tab.selectAll();
    EXPECT_EQ(tab.selected(), (std::set<std::string>{"org.mozilla.firefox", "com.google.Chrome"}));
    // Selecting an entry without folders by its id is ignored, just as selectAll() passes it over.
    tab.setSelected("com.apple.Safari", true);
    EXPECT_FALSE(tab.selected().contains("com.apple.Safari"));

    // Chrome loses its folders: the refresh drops it from the selection, and a
    // review of only ineligible ids asks nothing.
    installed[1].folders.clear();
    // Erased after the folders are cleared, as the erase shifts the indexes. The two entries left
    // both have no folders.
    installed.erase(installed.begin());
    tab.refresh();
    EXPECT_TRUE(tab.selected().empty());
    tab.reviewSelected();
    EXPECT_FALSE(tab.isConfirming());
}

TEST_F(BrowserCachesStateTest, NoInstalledBrowserDisablesSelectAllAndClean) {
    installed.clear();
    auto& tab = make();
    EXPECT_TRUE(tab.browsers().empty());
    EXPECT_FALSE(tab.canSelectAll());
    EXPECT_FALSE(tab.canCleanSelected());
}

TEST_F(BrowserCachesStateTest, ARunningBrowserIsLeftAloneAndNamedInTheMessage) {
    auto& tab = make();
    running = {"org.mozilla.firefox"};
    // review() takes its entries directly, so nothing has to be selected first.
    tab.review({installed[0]});
    ASSERT_TRUE(tab.isConfirming());
    // The confirmation names what was reviewed, running or not.
    EXPECT_EQ(tab.confirmationMessage(), "Firefox");
    EXPECT_EQ(BrowserCachesState::confirmationTitle(), "Move browser caches to the Trash?");
    tab.clean();
    EXPECT_FALSE(tab.isConfirming());
    EXPECT_TRUE(tab.isCleaning());
    EXPECT_FALSE(tab.canSelectAll());
    finishClean();
    ASSERT_EQ(cleanedWith.size(), 1u);
    // The clean effect is still called when every entry was left out, with an empty list, and the
    // default `result` then gives the count of 0 in the message.
    EXPECT_TRUE(cleanedWith[0].empty());
    EXPECT_FALSE(tab.isCleaning());
    EXPECT_EQ(tab.message(),
              "Moved 0 cache folder(s) to the Trash. Quit Firefox to clean its caches.");
    EXPECT_FALSE(tab.receipt());
}

TEST_F(BrowserCachesStateTest, AFinishedCleanReportsMovedFailedAndSkippedWithAReceipt) {
    auto& tab = make();
    // The set sorts com.apple before com.google, yet the message names them the other way round,
    // so its names do not follow the set's order.
    running = {"com.apple.Safari", "com.google.Chrome"};
    result = {3, 1, 4096};
    tab.selectAll();
    tab.review({installed[0], installed[1], installed[2]});
    tab.clean();
    finishClean();
    ASSERT_EQ(cleanedWith.size(), 1u);
    ASSERT_EQ(cleanedWith[0].size(), 1u);
    EXPECT_EQ(cleanedWith[0][0].id, "org.mozilla.firefox");
    EXPECT_EQ(tab.message(),
              "Moved 3 cache folder(s) to the Trash. 1 folder(s) could not be moved. Quit Google "
              "Chrome, Safari to clean its caches.");
    ASSERT_TRUE(tab.receipt());
    EXPECT_EQ(tab.receipt()->movedCount, 3);
    EXPECT_EQ(tab.receipt()->movedBytes, 4096);
    EXPECT_EQ(tab.receipt()->failedCount, 1);
    // Both running browsers count as skipped, even the one that had no folders to clean.
    EXPECT_EQ(tab.receipt()->skippedCount, 2);
    tab.dismissReceipt();
    EXPECT_FALSE(tab.receipt());
    // With no failures and no skipped names, those two sentences are left out.
    EXPECT_EQ(BrowserCachesState::resultMessage(2, 0, {}), "Moved 2 cache folder(s) to the Trash.");
}

}  // namespace
}  // namespace vorlo
