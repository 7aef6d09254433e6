/*
 * Exercises the object that decides which sheets, overlays and alerts lie over the main window,
 * and the refresher that decides when disk figures are read again. The tests set values on a fake
 * cleaning presentation, call update() or ask for the current lists, and look at the answers.
 * Button presses and dismissals flow the other way, into the fake's calls or the store. Disk reads
 * are counted by the fixture, and delayed work runs when a test drains or advances the manual
 * actor.
 */
#include <gtest/gtest.h>

#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Screens/Shell/MainWindowPresentations.hpp"
#include "core/Screens/Shell/SidebarSummaryState.hpp"
#include "core/StorageOverview/DiskSummaryStore.hpp"
#include "core/Store/StoreFixture.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "support/FakeCleaningPresentation.hpp"

namespace vorlo {
namespace {

using namespace std::chrono_literals;
using Sheet = MainWindowPresentations::Sheet;
using Overlay = MainWindowPresentations::Overlay;
using AlertKind = MainWindowPresentations::AlertKind;

using FakeCleaning = testing::FakeCleaningPresentation;

// Builds a report with predictable sums: 100 bytes for each item moved to the Trash and 900 for
// each removed directly. So report(2, 1, 1, 3) holds 200 and 900 bytes, one failure and four
// skipped items.
DeletionReport report(int moved, int direct, int failed, int hiddenSkips) {
    DeletionReport r;
    for (int i = 0; i < moved; ++i) {
        // The last argument tells the two routes apart: true for an item that went to the Trash,
        // false below for one removed directly.
        r.deletedItems.emplace_back("/x/moved" + std::to_string(i), 100, std::nullopt, true);
    }
    for (int i = 0; i < direct; ++i) {
        r.deletedItems.emplace_back("/x/runtime" + std::to_string(i), 900, std::nullopt, false);
    }
    r.bytesMovedToTrash = 100 * moved;
    r.bytesRemovedDirectly = 900 * direct;
    for (int i = 0; i < failed; ++i) {
        r.failedItems.push_back(FailedDeletionItem(
            "/x/failed", std::nullopt, CleanFailureReason::inUse, 1, DeletionRoute::cache()));
    }
    // One skipped item is added whatever the arguments are. It carries true where the hidden ones
    // carry false, and the receipt counts just this kind.
    r.skippedItems.push_back(
        SkippedDeletionItem("/x/shown", std::nullopt, "Kept", true, DeletionRoute::cache()));
    for (int i = 0; i < hiddenSkips; ++i) {
        r.skippedItems.push_back(
            SkippedDeletionItem("/x/hidden", std::nullopt, "Kept", false, DeletionRoute::cache()));
    }
    return r;
}

class PresentationsTest : public testing::StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        makeStore();
        // The disk always reports 1000 bytes in total with 400 available. The worker runs its work
        // at once on the calling thread, so diskReads depends only on the actor's turns and not on
        // thread timing.
        disk = std::make_unique<DiskSummaryStore>(
            [this] {
                ++diskReads;
                return std::optional<VolumeCapacity>(VolumeCapacity{1000, 400});
            },
            DiskSummaryStore::Environment{&actor, [](std::function<void()> work) { work(); }});
        presentations =
            std::make_unique<MainWindowPresentations>(*store, cleaning, *disk, *defaults, actor);
        // Receipts and overlays need an active lifecycle, so the fixture starts with it on; one
        // test turns it off again.
        presentations->setLifecycleActive(true);
    }
    void TearDown() override {
        // Torn down in reverse order of creation: the presentations were given the disk store and
        // the main store, so they go before both.
        presentations.reset();
        disk.reset();
        StoreFixture::TearDown();
    }

    FakeCleaning cleaning;
    int diskReads = 0;
    std::unique_ptr<DiskSummaryStore> disk;
    std::unique_ptr<MainWindowPresentations> presentations;
};

TEST_F(PresentationsTest, AnUnwatchedCleanEndsInAReceiptOncePerReport) {
    cleaning.values.lastDeletionReport = report(2, 1, 1, 3);
    presentations->update();
    auto receipt = presentations->cleanupReceipt();
    ASSERT_TRUE(receipt);
    // Only items moved to the Trash count; direct removals add their bytes apart.
    EXPECT_EQ(receipt->movedCount, 2);
    EXPECT_EQ(receipt->movedBytes, 200);
    EXPECT_EQ(receipt->removedBytes, 900);
    EXPECT_EQ(receipt->failedCount, 1);
    // The report has four skipped items, but the three hidden ones are left out.
    EXPECT_EQ(receipt->skippedCount, 1);
    EXPECT_EQ(presentations->sheets(false), std::vector<Sheet>{Sheet::cleanupReceipt});

    presentations->dismissSheet(Sheet::cleanupReceipt);
    // The same report is still set, so this update would bring the receipt back if a dismissed
    // report weren't remembered.
    presentations->update();
    EXPECT_FALSE(presentations->cleanupReceipt());

    // Nothing deleted: no receipt. A live layer shows its own outcome.
    cleaning.values.lastDeletionReport = report(0, 0, 2, 0);
    // Two failures and no deletion give nothing to receipt, even though the report itself is new.
    presentations->update();
    EXPECT_FALSE(presentations->cleanupReceipt());
    cleaning.values.hasManualDeletionSession = true;
    cleaning.values.lastDeletionReport = report(1, 0, 0, 0);
    presentations->update();
    EXPECT_FALSE(presentations->cleanupReceipt());
    // Before onboarding is done nothing is receipted and no overlay shows.
    presentations->setLifecycleActive(false);
    // The session is cleared again, so the inactive lifecycle is the one thing left that can hold
    // back the receipt for this report.
    cleaning.values.hasManualDeletionSession = false;
    cleaning.values.lastDeletionReport = report(1, 0, 0, 0);
    presentations->update();
    EXPECT_FALSE(presentations->cleanupReceipt());
}

TEST_F(PresentationsTest, OverlaysIndicatorAndLayoutFollowTheSessions) {
    // Deleting alone shows the small indicator and leaves the window usable. Once a manual clean
    // with its own session runs, its overlay takes over: the indicator goes and the layout is
    // disabled.
    cleaning.values.isDeleting = true;
    EXPECT_TRUE(presentations->showsWorkingIndicator());
    EXPECT_TRUE(presentations->isLayoutEnabled());
    cleaning.values.isManualCleaningInProgress = true;
    cleaning.values.hasManualDeletionSession = true;
    EXPECT_FALSE(presentations->showsWorkingIndicator());
    EXPECT_FALSE(presentations->isLayoutEnabled());
    cleaning.values.hasInteractiveSafeCleanupSession = true;
    cleaning.values.onboardingCelebrationMovedToTrashBytes = 5000;
    // The onboarding celebration lies on top.
    EXPECT_EQ(
        presentations->overlays(),
        (std::vector<Overlay>{Overlay::safeCleanup, Overlay::manualClean, Overlay::onboarding}));
}

TEST_F(PresentationsTest, AlertsComeFromTheStoresValuesAndTheirButtonsCallItsSteps) {
    cleaning.values.showMissingLockfileFriction = true;
    cleaning.values.showHighRiskDeletionSecondConfirm = true;
    cleaning.values.highRiskDeletionSecondConfirmMessage = "2 items are marked Not Sure.";
    auto alerts = presentations->alerts();
    // ASSERT guards the indexing below, which would read past the end if an alert were missing.
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].title, "Missing reinstall instructions");
    EXPECT_EQ(alerts[0].buttons[1].label, "Delete anyway");
    EXPECT_EQ(alerts[1].message, "2 items are marked Not Sure.");
    // The second argument is the button's index: 0 cancels, 1 goes ahead. The git alert isn't
    // among the two listed, yet its answer is passed on, so respond() goes by the kind it is given
    // and doesn't require the alert to be showing.
    presentations->respond(AlertKind::missingLockfile, 0);
    presentations->respond(AlertKind::highRisk, 1);
    presentations->respond(AlertKind::uncommittedGit, 1);
    EXPECT_EQ(cleaning.calls,
              (std::vector<std::string>{"cancelFriction", "confirmHighRisk", "acknowledgeGit"}));

    // The store's error message raises "Something went wrong"; OK clears it.
    cleaning.values = {};
    store->setLookDeeperPresented(true);
    // Passing true adds the RAM tools sheet, which the caller keeps track of; the look-deeper
    // sheet comes from the store and is listed first.
    EXPECT_EQ(presentations->sheets(true),
              (std::vector<Sheet>{Sheet::lookDeeper, Sheet::ramTools}));
    // Dismissing writes back to the store, as the next line shows, so the sheet doesn't return
    // when the list is asked for again.
    presentations->dismissSheet(Sheet::lookDeeper);
    EXPECT_FALSE(store->isLookDeeperPresented());
    EXPECT_TRUE(presentations->alerts().empty());

    // A removed app's leftover review; closing it keeps the files.
    store->setRemovedAppLeftoverPlan(RemovedAppLeftoverPlan{InstalledApp{.name = "Gone"}, {}, {}});
    EXPECT_EQ(presentations->sheets(false), std::vector<Sheet>{Sheet::removedAppLeftover});
    presentations->dismissSheet(Sheet::removedAppLeftover);
    EXPECT_FALSE(store->removedAppLeftoverPlan());
}

TEST_F(PresentationsTest, ALinkedExclusionsFileIsReadNotWrittenThroughAndTheAlertNamesIt) {
    // The user keeps the file in a dotfiles folder and links it into place.
    const std::string kept = at("Library/Caches/com.example.Kept");
    const std::string target = root.writeFile(
        "dotfiles/excluded_paths.json",
        R"({")" + kept +
            R"(": {"dateAdded": "2025-01-31T08:15:00Z", "displayName": "Kept", "path": ")" + kept +
            R"("}})");
    const std::string file = root / "data/local.glimbrook.vavez.orvell.app/excluded_paths.json";
    // create_symlink() doesn't make missing folders, so the parent must exist first.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::filesystem::create_symlink(target, file);
    // Done after the link is in place, so that the exclusions are loaded from the linked file and
    // not kept from an earlier state.
    ExcludedPathsStore::resetForTesting();
    const std::string before = *AtomicFile::read(target);

    // The file lists the folder itself; a path below it counts as excluded too.
    EXPECT_TRUE(ExcludedPathsStore::isExcluded(kept + "/data"));
    store->excludeFromScans(cacheRow("Library/Caches/com.example.App"));
    // The two checks catch different mistakes: replacing the file by a rename would turn the link
    // into a regular file, while writing through the link would change the target's bytes.
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_EQ(AtomicFile::read(target), before);

    auto alerts = presentations->alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].kind, AlertKind::error);
    EXPECT_NE(alerts[0].message.find("couldn't save your exclusions"), std::string::npos);
    // The alert gives the path of the link, where the app looks for its file, not the target in
    // the dotfiles folder.
    EXPECT_NE(alerts[0].message.find(file), std::string::npos) << alerts[0].message;
    presentations->respond(AlertKind::error, 0);
    EXPECT_TRUE(presentations->alerts().empty());
}

// A folder nothing showed is named in an alert until its OK; a later one
// takes its place rather than stacking.
TEST_F(PresentationsTest, AFolderNothingShowedIsSaidInOneAlertUntilItsOK) {
    presentations->noteFolderNotShown(root / "shared/Documents");
    // The second call replaces the first, so the one alert below names Movies and a single OK
    // clears it.
    presentations->noteFolderNotShown(root / "shared/Movies");
    auto alerts = presentations->alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].kind, AlertKind::folderNotShown);
    EXPECT_EQ(alerts[0].title, "Nothing on this desktop opened the folder. It is at " +
                                   (root / "shared/Movies") + ".");
    ASSERT_EQ(alerts[0].buttons.size(), 1u);
    EXPECT_EQ(alerts[0].buttons[0].label, "OK");
    presentations->respond(AlertKind::folderNotShown, 0);
    EXPECT_TRUE(presentations->alerts().empty());
}

TEST_F(PresentationsTest, EndingAWatchedCleanRefreshesTheDiskAfterTheOverlayLeft) {
    cleaning.values.hasManualDeletionSession = true;
    cleaning.values.lastDeletionReport = report(1, 0, 0, 0);
    // Seen while the session is live, so the report makes no receipt at this point.
    presentations->update();
    presentations->completeDeletionSummary(false);
    // The report went with the session: no receipt follows.
    presentations->update();
    EXPECT_FALSE(presentations->cleanupReceipt());
    // The refresh is due after 350 ms: nothing is read at 349, and one more millisecond brings the
    // single, animated read.
    actor.advance(349ms);
    EXPECT_EQ(diskReads, 0);
    actor.advance(1ms);
    EXPECT_EQ(diskReads, 1);
    EXPECT_TRUE(disk->lastPublicationAnimated());

    cleaning.values.hasInteractiveSafeCleanupSession = true;
    // This call passes true where the one above passed false. The read now comes from draining the
    // actor, with no advance() needed, and is published without animation.
    presentations->completeInteractiveSafeCleanupCelebration(true);
    actor.runUntilIdle();
    EXPECT_EQ(diskReads, 2);
    EXPECT_FALSE(disk->lastPublicationAnimated());

    // The celebration is stored in two places, the defaults flag and the byte count. Completing it
    // must clear both, or it could come up again, and it reads the disk a third time.
    defaults->setBool("onboarding.pendingCelebration", true);
    cleaning.values.onboardingCelebrationMovedToTrashBytes = 42;
    presentations->completeOnboardingCelebration();
    actor.runUntilIdle();
    EXPECT_FALSE(defaults->boolForKey("onboarding.pendingCelebration"));
    EXPECT_FALSE(cleaning.values.onboardingCelebrationMovedToTrashBytes);
    EXPECT_EQ(diskReads, 3);
}

TEST(TrashSentence, ReadsTheTrashStoresState) {
    EXPECT_EQ(TrashSentence::make(TrashAccess::measuring, 0).accessibilityLabel,
              "Measuring the Trash");
    EXPECT_EQ(TrashSentence::make(TrashAccess::readable, 0).text, "Trash is empty");
    const auto one = TrashSentence::make(TrashAccess::readable, 1);
    EXPECT_EQ(one.kind, TrashSentence::Kind::bytes);
    // The size and the words are separate parts that join without an added space, so one of them
    // has to carry it.
    EXPECT_EQ(one.sizeText + one.text, "1 byte in Trash");
    // The 5 bytes passed in are ignored: when the Trash can't be read, no figure is shown.
    EXPECT_EQ(TrashSentence::make(TrashAccess::unreadable, 5).text, "Trash size unavailable");
}

TEST_F(PresentationsTest, DiskFiguresAreReadAgainOnTheRefreshTriggers) {
    std::vector<std::string> trashRefreshes;
    std::function<void()> pendingTrash;
    DiskSummaryRefresher refresher(*disk,
                                   [&](const std::string& trigger, std::function<void()> done) {
                                       trashRefreshes.push_back(trigger);
                                       // The callback is kept instead of being called, so the test
                                       // decides when the Trash measurement ends. Each new refresh
                                       // replaces the one held before.
                                       pendingTrash = std::move(done);
                                   });
    DiskSummaryRefresher::Flags flags;
    refresher.appear(flags, 0);
    actor.runUntilIdle();
    EXPECT_EQ(diskReads, 1);
    EXPECT_EQ(trashRefreshes.size(), 1u);
    // Used space is the total less what is available: 1000 - 400 = 600.
    EXPECT_EQ(disk->usedDiskBytes(), 600);

    // A starting scan changes nothing; each finishing flag reads once.
    flags.isScanningGeneral = flags.isScanningDeveloper = true;
    refresher.storeDidChange(flags);
    actor.runUntilIdle();
    EXPECT_EQ(diskReads, 1);
    // Both scans end in the same update, yet each flag that falls from true to false causes its
    // own read, so the count goes from 1 to 3.
    flags.isScanningGeneral = flags.isScanningDeveloper = false;
    refresher.storeDidChange(flags);
    actor.runUntilIdle();
    EXPECT_EQ(diskReads, 3);
    EXPECT_EQ(trashRefreshes.size(), 1u);
    // A clean's report measures the Trash too (a watch may not have told).
    flags.lastDeletionReportID = UUID::random();
    refresher.storeDidChange(flags);
    EXPECT_EQ(trashRefreshes, (std::vector<std::string>{"window appeared", "clean ended"}));
    // The repeated figure of 4096 causes no second read. The count goes from 3 to 5: one for the
    // clean's report and one for the changed Trash size.
    refresher.trashDidChange(4096);
    refresher.trashDidChange(4096);
    actor.runUntilIdle();
    EXPECT_EQ(diskReads, 5);
    // The report cleared: the disk is read again, the Trash is not.
    flags.lastDeletionReportID.reset();
    refresher.storeDidChange(flags);
    actor.runUntilIdle();
    EXPECT_EQ(diskReads, 6);
    EXPECT_EQ(trashRefreshes.size(), 2u);

    // Back from the background: the Trash first, then the disk once more.
    refresher.applicationWillResignActive();
    actor.runUntilIdle();
    EXPECT_EQ(diskReads, 7);
    // Becoming active reads nothing by itself. The disk read waits for the Trash measurement to
    // finish, so the count stays at 7 until the held callback runs.
    refresher.applicationDidBecomeActive();
    actor.runUntilIdle();
    EXPECT_EQ(diskReads, 7);
    // Calling an empty std::function throws, so the test stops here if no measurement was started.
    ASSERT_TRUE(pendingTrash);
    pendingTrash();
    actor.runUntilIdle();
    EXPECT_EQ(diskReads, 8);
}

}  // namespace
}  // namespace vorlo
