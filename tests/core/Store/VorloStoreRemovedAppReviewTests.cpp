/*
 * Follows an app that was removed by other means: the store looks for what it left behind, shows a
 * plan and, once confirmed, moves the ticked items to the Trash. review() produces a plan without
 * showing it, so a test must hand it to setRemovedAppLeftoverPlan before confirming. The
 * confirmation looks at the disk and at the store's current plan again, and tests change either
 * one in between. The last test covers the lists of installed and selected apps, which must drop a
 * vanished app as well.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Store/CleaningFixture.hpp"
#include "support/InstalledAppFixture.hpp"

namespace vorlo::testing {

namespace {

namespace fs = std::filesystem;

// Just a record of an app; nothing is written. Gone and Other are therefore known to the tests but
// have no bundle on disk, as after a removal.
InstalledApp removedApp(const std::string& name, const std::string& bundle,
                        const std::string& bundleID) {
    InstalledApp a;
    a.name = name;
    a.bundleURL = bundle;
    a.bundleID = bundleID;
    return a;
}

}  // namespace

// The review of an app removed outside the app, over a fixture home and app
// folders: the real leftover search, the real re-check of the app folders and
// the real deleter into the sandbox's Trash.
class VorloStoreRemovedAppReviewTest : public CleaningFixture {
  protected:
    // Builds a home with leftovers of two removed apps and the data of one app still installed.
    void SetUp() override {
        CleaningFixture::SetUp();
        Locations::setSystemRoot(root / "system");
        // The one bundle really in place; its data below must not turn up in a review of another
        // app.
        writeInstalledApp(root, "system/Applications/Viewer.app", "com.example.viewer");
        viewer =
            removedApp("Viewer", root / "system/Applications/Viewer.app", "com.example.viewer");
        gone = removedApp("Gone", root / "system/Applications/Gone.app", "com.gone.app");
        other = removedApp("Other", root / "system/Applications/Other.app", "com.other.app");
        // Gone leaves items in four places. Three carry its bundle ID and the log folder carries
        // just its name, which decides what the review ticks beforehand.
        root.writeFile("home/Library/Application Support/com.gone.app/data", std::int64_t{5000});
        root.writeFile("home/Library/Preferences/com.gone.app.plist", std::int64_t{100});
        root.writeFile("home/Library/Logs/Gone/log", std::int64_t{300});
        root.writeFile("home/Library/Caches/com.gone.app/c", std::int64_t{700});
        root.writeFile("home/Library/Application Support/com.other.app/data", std::int64_t{10});
        root.writeFile("home/Library/Application Support/com.example.viewer/data",
                       std::int64_t{10});
        leftoverEffects = LeftoverEffects::live(home);
        // Excluded by the user, so the cache folder stays out of the review although its name
        // holds the bundle ID.
        ExcludedPathsStore::write(at("Library/Caches/com.gone.app"), "Gone cache",
                                  std::chrono::system_clock::now());
        makeStore();
    }

    // Runs the leftover search to its end. survivors are the apps still installed, whose files
    // must be left out. The result is empty when nothing remains to review, and "trashed" comes
    // back unchanged as the plan's trashedBundleURL.
    std::optional<RemovedAppLeftoverPlan> review(const InstalledApp& removed,
                                                 std::vector<InstalledApp> survivors) {
        return finish(store->removedAppLeftoverPlan(removed, std::move(survivors),
                                                    std::optional<std::string>("trashed")));
    }
    void run(MainTask<void> task) {
        auto handle = scope->spawn(std::move(task));
        runUntil([&] { return handle.isFinished(); });
    }
    std::vector<std::pair<std::string, bool>> rows(const RemovedAppLeftoverPlan& plan) const {
        std::vector<std::pair<std::string, bool>> result;
        for (const auto& item : plan.items) {
            // Cuts off the home path and the slash after it, leaving for example
            // "Library/Logs/Gone". This relies on the items lying below home.
            result.emplace_back(item.path.substr(home.size() + 1), item.isSelected);
        }
        return result;
    }

    InstalledApp viewer, gone, other;
};

// Covers a full review and cleanup in which one ticked item gets a new owner before the
// confirmation.
TEST_F(VorloStoreRemovedAppReviewTest, TheReviewOffersOnlyTheAppsOwnLeftoversAndCleansThem) {
    auto plan = review(gone, {viewer});
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->trashedBundleURL, "trashed");
    // No bundle, nothing excluded; ticked only what surely was the app's.
    EXPECT_EQ(rows(*plan), (std::vector<std::pair<std::string, bool>>{
                               {"Library/Application Support/com.gone.app", true},
                               {"Library/Logs/Gone", false},
                               {"Library/Preferences/com.gone.app.plist", true}}));

    // The user ticks the log too; meanwhile another app named "Gone" is
    // installed, which now uses that log.
    for (auto& item : plan->items) {
        // Overrides the plan's own choice, so the log folder can be kept only by the check at
        // confirmation.
        item.isSelected = true;
    }
    store->setRemovedAppLeftoverPlan(plan);
    EXPECT_TRUE(store->isReviewingOrCleaning());
    // The name is the same but the bundle ID differs, so Gone itself does not count as back. The
    // new app claims the log folder by name, while the items carrying com.gone.app still go.
    writeInstalledApp(root, "home/Applications/Gone.app", "org.another.gone");
    run(store->confirmRemovedAppLeftovers(*plan));

    EXPECT_FALSE(store->removedAppLeftoverPlan());
    EXPECT_EQ(trashedPaths(),
              (std::set<std::string>{at("Library/Application Support/com.gone.app"),
                                     at("Library/Preferences/com.gone.app.plist")}));
    EXPECT_TRUE(fs::exists(at("Library/Logs/Gone")));
    const auto entries = historyOnDisk();
    const auto sessions = ledgerSessions();
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(entries[0].id, sessions[0].id);
    EXPECT_EQ(sessions[0].source, CleanupSource::leftovers);
    ASSERT_TRUE(store->manualDeletionSession());
    // The log folder was held back before the deletion, so it is not listed as an item that failed
    // to move.
    EXPECT_TRUE(store->manualDeletionSession()->failedItems().empty());
    EXPECT_FALSE(store->takeRemovedAppReviewHeldForAnotherClean());
    EXPECT_FALSE(store->takeLeftoverCleanupFailure());
    EXPECT_FALSE(store->errorMessage());
}

TEST_F(VorloStoreRemovedAppReviewTest, NothingLeftToReviewGivesNoPlan) {
    // Every leftover of Other is a survivor's by name, or excluded, or gone.
    auto again = removedApp("Other", root / "system/Applications/Sub/Other.app", "com.other.app");
    // The survivor has the same bundle ID at another path, so the leftovers are still in use.
    EXPECT_FALSE(review(other, {again}));
    ExcludedPathsStore::write(at("Library/Application Support/com.other.app"), "x",
                              std::chrono::system_clock::now());
    // Viewer has no claim on these files, so here the exclusion alone leaves nothing to review.
    EXPECT_FALSE(review(other, {viewer}));
}

TEST_F(VorloStoreRemovedAppReviewTest, AnAppThatIsBackKeepsItsFiles) {
    auto plan = review(gone, {viewer});
    ASSERT_TRUE(plan);
    store->setRemovedAppLeftoverPlan(plan);
    // Written after the review, with the removed app's own bundle ID and path. This holds back the
    // whole cleanup, not just single items.
    writeInstalledApp(root, "system/Applications/Gone.app", "com.gone.app");
    run(store->confirmRemovedAppLeftovers(*plan));
    EXPECT_EQ(store->errorMessage(), "Gone is on this Mac again, so its files were kept.");
    EXPECT_FALSE(store->removedAppLeftoverPlan());
    EXPECT_TRUE(trashedPaths().empty());
    EXPECT_FALSE(store->manualDeletionSession());
}

// A confirmation acts on the plan the store is showing, and on no second plan while a deletion is
// running.
TEST_F(VorloStoreRemovedAppReviewTest, AReplacedReviewOrAnotherCleanLeavesTheFilesAlone) {
    // Both plans are made before anything is deleted, so each still describes files that exist.
    auto goneReview = review(gone, {viewer});
    auto otherReview = review(other, {viewer});
    ASSERT_TRUE(goneReview);
    ASSERT_TRUE(otherReview);

    // The watch replaced the review before the confirmation came back.
    store->setRemovedAppLeftoverPlan(otherReview);
    // Confirms a plan that is no longer the one shown: it is dropped without a message and the
    // newer review stays open.
    run(store->confirmRemovedAppLeftovers(*goneReview));
    EXPECT_EQ(store->removedAppLeftoverPlan(), otherReview);
    EXPECT_TRUE(trashedPaths().empty());
    EXPECT_FALSE(store->errorMessage());

    // A confirmation while another clean runs is held for later.
    holdTrash = true;
    // Spawned without waiting for its end, because it cannot finish while the Trash is held.
    auto first = scope->spawn(store->confirmRemovedAppLeftovers(*otherReview));
    // The second confirmation has to meet a deletion already under way, or it would not be held.
    runUntil([&] { return store->isDeleting(); });
    // Must be the shown plan, or the confirmation would be dropped as replaced and the busy case
    // would not be reached.
    store->setRemovedAppLeftoverPlan(goneReview);
    run(store->confirmRemovedAppLeftovers(*goneReview));
    EXPECT_EQ(store->errorMessage(),
              "Glimbrook is already cleaning. This review will open again when it's done.");
    EXPECT_FALSE(store->removedAppLeftoverPlan());
    // The first call takes the held mark and clears it, so the review is opened again once.
    EXPECT_TRUE(store->takeRemovedAppReviewHeldForAnotherClean());
    EXPECT_FALSE(store->takeRemovedAppReviewHeldForAnotherClean());
    holdTrash = false;
    runUntil([&] { return first.isFinished(); });
    // Letting the first clean finish moves Other's files alone; the held review deleted nothing.
    EXPECT_EQ(trashedPaths(),
              std::set<std::string>{at("Library/Application Support/com.other.app")});
    EXPECT_TRUE(fs::exists(at("Library/Application Support/com.gone.app")));
}

// An app is dropped from the installed list and from the selection together, provided its bundle
// is gone from disk.
TEST_F(VorloStoreRemovedAppReviewTest, ForgettingAVanishedAppDropsItFromTheLists) {
    store->setInstalledApps({viewer, gone});
    store->setAppsSelected({viewer.id(), gone.id()}, true);
    // A bundle still in place is not forgotten.
    store->forgetRemovedApp(viewer.bundleURL);
    EXPECT_EQ(store->installedApps().size(), 2u);
    // The extra "./" makes this path differ as text from the listed one, yet it must match the
    // same app.
    store->forgetRemovedApp(root / "system/Applications/./Gone.app");
    ASSERT_EQ(store->installedApps().size(), 1u);
    EXPECT_EQ(store->installedApps()[0].name, "Viewer");
    EXPECT_EQ(store->uninstall().selectedAppIDs, std::set<std::string>{viewer.id()});
    // Both spellings of the path are forgotten in the last scan.
    EXPECT_TRUE(store->lastScanForgottenPaths().contains(gone.id()));
    EXPECT_TRUE(store->lastScanForgottenPaths().contains(root / "system/Applications/./Gone.app"));
}

}  // namespace vorlo::testing
