/*
 * Takes the store's cleaning flow from selection to record: selected rows become deletion
 * candidates, the review sheet and any second confirmations gate them, and a staged clean moves
 * them to the Trash. The rows, totals, receipt, history and ledger are then checked against what
 * was really moved. Some tests select scanned rows, while others hand candidates straight to
 * presentDeletionSheet to trigger a certain question. Confirming only stages the work, so
 * finishStagedClean or runUntil has to pump it before results are read. Fixture switches such as
 * denied, holdTrash and throwOnMove are set before the confirmation they are meant to affect.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Screens/Shell/CleanupReceiptSheet.hpp"
#include "core/Store/CleaningFixture.hpp"

namespace vorlo {
namespace {

namespace fs = std::filesystem;
using testing::CleaningFixture;

class StoreCleaningTest : public CleaningFixture {
  protected:
    // Two App Caches rows, a tool with two folders and two projects, every
    // folder clean in git; nothing selected.
    void SetUp() override {
        CleaningFixture::SetUp();
        appCache = folder("Library/Caches/com.example.App", 2);
        notesCache = folder("Library/Caches/com.example.Notes");
        gradleA = folder(".gradle/caches/modules-2");
        gradleB = folder(".gradle/caches/transforms-3");
        folder("Code/app/node_modules", 3);
        folder("Code/web/node_modules");
        // Only the app project gets a lockfile. Tests that clean a project artefact from the
        // default rows pick group 0, which is this project.
        root.writeFile("home/Code/app/package-lock.json", "{}");
        // Git answers are in place before the store is made. Tests that need uncommitted changes
        // put that status on their own candidate instead.
        answerGit({appCache, notesCache, gradleA, gradleB, at("Code/app/node_modules"),
                   at("Code/web/node_modules")},
                  GitWorktreeStatus::clean);
        makeStore();
    }

    // The sizes are chosen so that the order of candidates shows: 12288 for the first project,
    // 8192 for the first cache, and 4096 for each of the tool's two folders.
    void scanDefaultRows() {
        Rows rows;
        rows.caches = {{cacheRow("Library/Caches/com.example.App"), 8192},
                       {cacheRow("Library/Caches/com.example.Notes"), 4096}};
        rows.tools = {tool("gradle-global-cache", {gradleA, gradleB})};
        rows.projects = {
            ProjectGroup{
                "app", at("Code/app"), {}, {artifact("Code/app", SafetyLevel::safe, 12288)}},
            ProjectGroup{
                "web", at("Code/web"), {}, {artifact("Code/web", SafetyLevel::safe, 4096)}}};
        scanRows(rows);
    }
    // Finds a row by path, so tests don't depend on the order of the list. A missing row throws,
    // which fails the calling test with the path in the message.
    const CacheItem& cacheNamed(const std::string& path) const {
        for (const auto& item : store->cacheItems()) {
            if (item.path() == path) {
                return item;
            }
        }
        throw std::runtime_error("no row " + path);
    }

    std::string appCache, notesCache, gradleA, gradleB;
};

TEST_F(StoreCleaningTest, TheSelectionBecomesOneCandidatePerFolderLargestFirst) {
    scanDefaultRows();
    ASSERT_EQ(store->cacheItems().size(), 2u);
    ASSERT_EQ(store->devTools().size(), 1u);
    ASSERT_EQ(store->projectGroups().size(), 2u);
    // A scan alone selects nothing, so the counts below come only from the three selections that
    // follow.
    EXPECT_TRUE(store->deletionCandidates().empty());
    EXPECT_EQ(store->selectedCount(), 0);
    EXPECT_EQ(store->selectedTotalBytes(), 0);

    store->setCacheSelected(cacheNamed(appCache).id(), true);
    store->setDevToolSelected(store->devTools()[0].id(), true);
    store->setProjectArtifactSelected(0, 0, true);
    auto candidates = store->deletionCandidates();
    std::vector<std::pair<std::string, std::int64_t>> seen;
    for (const auto& candidate : candidates) {
        seen.emplace_back(candidate.path, candidate.sizeBytes);
    }
    // Sizes decide the order; equal sizes keep the kinds' order (caches,
    // tools, artefacts) and the tool's folder order.
    std::vector<std::pair<std::string, std::int64_t>> expected = {
        {at("Code/app/node_modules"), 12288}, {appCache, 8192}, {gradleA, 4096}, {gradleB, 4096}};
    EXPECT_EQ(seen, expected);
    // Three rows are selected but four candidates come out, because the tool row yields one for
    // each folder. The count follows rows, while the bytes add up to 12288 + 8192 + 2 × 4096 =
    // 28672.
    EXPECT_EQ(store->selectedCount(), 3);
    EXPECT_EQ(store->selectedTotalBytes(), 12288 + 8192 + 8192);
    EXPECT_EQ(candidates[0].subtitle, "app");
    // Outside "Application Support" the folder's own name.
    EXPECT_EQ(candidates[1].subtitle, cacheNamed(appCache).locations()[0].folderName);
}

TEST_F(StoreCleaningTest, OneFolderReachedFromTwoRowsIsCleanedAndCountedOnce) {
    // The same folder as a tool's folder (spelled with "./") and as a project
    // artefact: one candidate, the tool's, and one item for the deleter.
    const auto modules = at("Code/app/node_modules");
    Rows rows;
    // The "./" makes the two paths differ as strings, so a plain text comparison would miss that
    // they are the same folder.
    rows.tools = {tool("npm-cache", {at("Code/app/./node_modules")})};
    rows.projects = {
        ProjectGroup{"app", at("Code/app"), {}, {artifact("Code/app", SafetyLevel::safe, 12288)}}};
    scanRows(rows);
    ASSERT_EQ(store->devTools().size(), 1u);
    store->setDevToolSelected(store->devTools()[0].id(), true);
    store->setProjectArtifactSelected(0, 0, true);
    auto candidates = store->deletionCandidates();
    ASSERT_EQ(candidates.size(), 1u);
    // The tool is kept although the project artefact carries the larger size, 12288 against 4096.
    // Size orders the candidates but does not choose between duplicates.
    EXPECT_EQ(candidates[0].title, "npm-cache");

    store->presentDeletionSheet();
    store->userConfirmedDeletionFromPrimarySheet();
    finishStagedClean();
    const auto& session = store->manualDeletionSession();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->totalItems(), 1);
    // The kept candidate's own 4096 bytes, neither the artefact's 12288 nor the sum of 16384.
    // Counting both would promise space that one folder can't give.
    EXPECT_EQ(session->totalBytes(), 4096);
    ASSERT_TRUE(store->lastDeletionReport());
    EXPECT_EQ(store->lastDeletionReport()->deletedItems.size(), 1u);
    EXPECT_TRUE(session->failedItems().empty());
    // The path that reaches the Trash is the plain spelling, without the "./" that the tool row
    // used.
    EXPECT_EQ(trashed(), std::set<std::string>{modules});
}

TEST_F(StoreCleaningTest, AManualCleanTrashesTheSelectionRemovesItsRowsAndRecordsIt) {
    scanDefaultRows();
    store->setCacheSelected(cacheNamed(appCache).id(), true);
    store->setProjectArtifactSelected(0, 0, true);
    store->presentDeletionSheet();
    EXPECT_TRUE(store->isReviewingOrCleaning());
    store->userConfirmedDeletionFromPrimarySheet();
    // The sheet closes at the confirmation, before the staged work has been pumped.
    EXPECT_FALSE(store->showDeletionSheet());
    finishStagedClean();

    // In the Trash, restorable; gone from the lists and the selection.
    EXPECT_EQ(trashed(), (std::set<std::string>{appCache, at("Code/app/node_modules")}));
    EXPECT_FALSE(fs::exists(appCache));
    ASSERT_EQ(store->cacheItems().size(), 1u);
    EXPECT_EQ(store->cacheItems()[0].path(), notesCache);
    ASSERT_EQ(store->projectGroups().size(), 1u);
    EXPECT_EQ(store->projectGroups()[0].rootPath, at("Code/web"));
    // Compared with a default selection, so a leftover id of a removed row in any of the kinds
    // would fail here.
    EXPECT_EQ(store->scanSelection(), ScanSelection{});
    EXPECT_FALSE(store->isDeleting());

    // The receipt and the session show what the deleter measured.
    ASSERT_TRUE(store->lastDeletionReport());
    const auto& report = *store->lastDeletionReport();
    ASSERT_EQ(report.deletedItems.size(), 2u);
    // The amount is the deleter's own measurement, so the checks below compare with this report
    // and not with the sizes given to the rows.
    EXPECT_GT(report.bytesMovedToTrash, 0);
    const auto& session = store->manualDeletionSession();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->phase(), DeletionSession::Phase::complete);
    EXPECT_EQ(session->finalBytesMovedToTrash(), report.bytesMovedToTrash);
    EXPECT_EQ(session->movedToTrashCount(), 2);
    // The two flags part here: cleaning is over, but its outcome still counts as showing until the
    // session is dismissed further down.
    EXPECT_FALSE(store->isManualCleaningInProgress());
    EXPECT_TRUE(store->isShowingReviewOrCleaning());

    // The lifetime total grew by the moved bytes, and it is kept.
    EXPECT_EQ(store->totalMovedToTrashBytes(), report.bytesMovedToTrash);
    // Read back from the defaults under its literal key. A store that used another key would no
    // longer find totals saved under this one.
    EXPECT_EQ(defaults->integerForKey("totalRecoveredBytes"), report.bytesMovedToTrash);

    // One history entry and one ledger session under one id, on disk now.
    auto entries = historyOnDisk();
    auto sessions = ledgerSessions();
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_EQ(sessions.size(), 1u);
    // The shared id is what ties a history entry to its ledger session, so both records must be
    // written with the same one.
    EXPECT_EQ(entries[0].id, sessions[0].id);
    EXPECT_EQ(entries[0].bytesMovedToTrash, report.bytesMovedToTrash);
    EXPECT_EQ(sessions[0].bytesMovedToTrash, report.bytesMovedToTrash);
    EXPECT_EQ(sessions[0].source, CleanupSource::clean);
    EXPECT_EQ(sessions[0].items.size(), 2u);

    // Dismissing ends the outcome view and also drops the report. A test that needs the report has
    // to read it before this call.
    store->dismissManualDeletionSession();
    EXPECT_FALSE(store->lastDeletionReport());
    EXPECT_FALSE(store->isShowingReviewOrCleaning());
}

TEST_F(StoreCleaningTest, ACleanTheLedgerCannotRecordSaysSoAndWhyInItsOutcome) {
    // A file where the ledger's folder should be: no session can be appended.
    root.writeFile("data/ledger", "in the way");
    scanDefaultRows();
    store->setCacheSelected(cacheNamed(appCache).id(), true);
    store->presentDeletionSheet();
    store->userConfirmedDeletionFromPrimarySheet();
    finishStagedClean();

    // The folder is in the Trash all the same: a failure to record neither stops nor undoes the
    // move, it is only reported.
    EXPECT_EQ(trashed(), std::set<std::string>{appCache});
    ASSERT_TRUE(store->lastDeletionReport());
    const auto& failure = store->lastDeletionReport()->recordingFailure;
    ASSERT_TRUE(failure.has_value());
    // The reason must name the path that blocked the write, so that the user can find it.
    EXPECT_NE(failure->find(root / "data/ledger"), std::string::npos) << *failure;
    const auto& session = store->manualDeletionSession();
    ASSERT_TRUE(session);
    // The session's single note carries both parts: that the clean was not recorded, and the
    // reason taken from the report.
    ASSERT_EQ(session->notes().size(), 1u);
    EXPECT_NE(session->notes()[0].find("not recorded"), std::string::npos);
    EXPECT_NE(session->notes()[0].find(*failure), std::string::npos);
    // The history, which could be written, has the clean.
    EXPECT_EQ(historyOnDisk().size(), 1u);

    // An unwatched clean's receipt says the same.
    const auto receipt = CleanupReceipt::make(*store->lastDeletionReport());
    ASSERT_TRUE(receipt);
    EXPECT_EQ(CleanupReceiptSheet::make(*receipt).unrecordedLine, session->notes()[0]);
}

TEST_F(StoreCleaningTest, FailedItemsStayListedAndTheRowsKeepWhatWasNotRemoved) {
    scanDefaultRows();
    // One folder of the tool is refused; the cache row goes whole.
    denied.insert(gradleB);
    store->setCacheSelected(cacheNamed(appCache).id(), true);
    store->setDevToolSelected(store->devTools()[0].id(), true);
    store->presentDeletionSheet();
    store->userConfirmedDeletionFromPrimarySheet();
    finishStagedClean();

    const auto& session = store->manualDeletionSession();
    ASSERT_TRUE(session);
    ASSERT_EQ(session->failedItems().size(), 1u);
    EXPECT_EQ(session->failedItems()[0].path, gradleB);
    EXPECT_TRUE(fs::exists(gradleB));
    // The tool row stays with its other folder, as a new, unselected row.
    ASSERT_EQ(store->devTools().size(), 1u);
    const auto& gradle = store->devTools()[0];
    EXPECT_EQ(gradle.paths(), std::vector<std::string>{gradleB});
    // The row started at 8192 for two folders. With gradleA gone, 4096 is left for gradleB.
    EXPECT_EQ(gradle.sizeBytes, 4096);
    EXPECT_TRUE(gradle.isDetected);
    // The selection is not carried over, so the folder that was refused is not included in the
    // next clean unless it is picked again.
    EXPECT_FALSE(gradle.isSelected);
    // Only what was removed is recorded.
    auto sessions = ledgerSessions();
    ASSERT_EQ(sessions.size(), 1u);
    // The two items are the app's cache and gradleA. The refused gradleB appears only in
    // failedCount.
    EXPECT_EQ(sessions[0].items.size(), 2u);
    EXPECT_EQ(sessions[0].failedCount, 1);
}

TEST_F(StoreCleaningTest, EachSecondConfirmationStopsForItsOwnCase) {
    // The three flags are the expected answers, one for each question. Exactly one is true in each
    // case, so a question that also reacts to another case's cause would be noticed.
    struct Case {
        const char* name;
        SafetyLevel level;
        ReinstallSafetyStatus reinstall;
        GitWorktreeStatus git;
        bool highRisk, lockfile, uncommitted;
    };
    const Case cases[] = {
        {"not sure", SafetyLevel::unknown, ReinstallSafetyStatus::reinstallable,
         GitWorktreeStatus::clean, true, false, false},
        {"missing lockfile", SafetyLevel::safe, ReinstallSafetyStatus::missingLockfile,
         GitWorktreeStatus::clean, false, true, false},
        {"uncommitted changes", SafetyLevel::safe, ReinstallSafetyStatus::reinstallable,
         GitWorktreeStatus::dirty, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeletionCandidate risky{"web",        at("Code/web/node_modules"),
                                4096,         verdict(c.level, "web"),
                                std::nullopt, std::nullopt,
                                c.reinstall,  c.git,
                                std::nullopt};
        // This candidate triggers none of the questions, so a question that shows must come from
        // the risky one beside it.
        DeletionCandidate plain{"app",
                                appCache,
                                8192,
                                verdict(SafetyLevel::safe, "app"),
                                std::nullopt,
                                std::nullopt,
                                ReinstallSafetyStatus::notApplicable,
                                GitWorktreeStatus::clean,
                                std::nullopt};
        // The candidates are passed in directly, so no scan is needed and the row selection plays
        // no part.
        store->presentDeletionSheet(std::vector<DeletionCandidate>{plain, risky});
        store->userConfirmedDeletionFromPrimarySheet();
        EXPECT_EQ(store->showHighRiskDeletionSecondConfirm(), c.highRisk);
        EXPECT_EQ(store->showMissingLockfileFriction(), c.lockfile);
        EXPECT_EQ(store->showUncommittedGitFriction(), c.uncommitted);
        EXPECT_TRUE(store->isReviewingOrCleaning());
        if (c.highRisk) {
            // Neither path belongs to a simulator, so the sentence about permanent removal must
            // stay out of the message.
            EXPECT_EQ(store->highRiskDeletionSecondConfirmMessage().find("simctl"),
                      std::string::npos);
            // The high-risk question has a cancel of its own, while the lockfile and git questions
            // share one. Each case must end its flow here, or the next round would begin with a
            // question still open.
            store->cancelHighRiskDeletionSecondStep();
        } else {
            EXPECT_EQ(store->uncommittedGitFrictionMessage().find("simctl"), std::string::npos);
            store->cancelDeletionFrictionFlow();
        }
        EXPECT_FALSE(store->isReviewingOrCleaning());
        // Pumps the actor so that a clean staged by mistake would get its chance to start before
        // the check.
        actor.runUntilIdle();
        EXPECT_FALSE(store->isDeleting());
    }
    // Nothing was cleaned by any of them.
    EXPECT_TRUE(fs::exists(appCache));
    EXPECT_TRUE(trashed().empty());
}

TEST_F(StoreCleaningTest, TheLockfileQuestionComesBeforeTheGitQuestionThenTheCleanRuns) {
    DeletionCandidate noLockfile{"web",
                                 at("Code/web/node_modules"),
                                 4096,
                                 verdict(SafetyLevel::safe, "web"),
                                 std::nullopt,
                                 std::nullopt,
                                 ReinstallSafetyStatus::missingLockfile,
                                 GitWorktreeStatus::clean,
                                 std::nullopt};
    // Unknown safety and uncommitted changes together: this candidate raises the high-risk
    // question and the git question, while the one above raises only the lockfile question. One
    // flow thus passes through all three.
    DeletionCandidate dirty{"app",
                            at("Code/app/node_modules"),
                            4096,
                            verdict(SafetyLevel::unknown, "app"),
                            std::nullopt,
                            std::nullopt,
                            ReinstallSafetyStatus::reinstallable,
                            GitWorktreeStatus::dirty,
                            std::nullopt};
    store->presentDeletionSheet(std::vector<DeletionCandidate>{noLockfile, dirty});
    store->userConfirmedDeletionFromPrimarySheet();
    ASSERT_TRUE(store->showHighRiskDeletionSecondConfirm());
    // Each answer opens the next question that applies: high risk first, then the lockfile, then
    // git. Only the last acknowledgement lets the clean run.
    store->confirmHighRiskDeletionSecondStep();
    EXPECT_TRUE(store->showMissingLockfileFriction());
    EXPECT_FALSE(store->showUncommittedGitFriction());
    store->acknowledgeMissingLockfileRisk();
    EXPECT_FALSE(store->showMissingLockfileFriction());
    EXPECT_TRUE(store->showUncommittedGitFriction());
    // Excluded after it was confirmed: never handed to the deleter.
    ASSERT_TRUE(ExcludedPathsStore::write(at("Code/web/node_modules"), "web", wallClock));
    store->acknowledgeUncommittedGitRisk();
    finishStagedClean();
    EXPECT_EQ(trashed(), std::set<std::string>{at("Code/app/node_modules")});
    EXPECT_TRUE(fs::exists(at("Code/web/node_modules")));
}

TEST_F(StoreCleaningTest, SimulatorsAddThePermanentRemovalSentence) {
    const auto device =
        at("Library/Developer/CoreSimulator/Devices/"
           "6F1A2B3C-0000-4000-8000-00000000AAAA");
    // Unknown safety and a dirty status make both the high-risk and the git question appear, so
    // both messages can be read in one flow. The device folder is never created, as the flow is
    // cancelled before anything is removed.
    DeletionCandidate simulator{"iPhone",
                                device,
                                0,
                                verdict(SafetyLevel::unknown, "iPhone"),
                                std::nullopt,
                                std::nullopt,
                                ReinstallSafetyStatus::notApplicable,
                                GitWorktreeStatus::dirty,
                                std::nullopt};
    store->presentDeletionSheet(std::vector<DeletionCandidate>{simulator});
    store->userConfirmedDeletionFromPrimarySheet();
    EXPECT_NE(
        store->highRiskDeletionSecondConfirmMessage().find("deleted permanently through simctl"),
        std::string::npos);
    store->confirmHighRiskDeletionSecondStep();
    ASSERT_TRUE(store->showUncommittedGitFriction());
    EXPECT_NE(store->uncommittedGitFrictionMessage().find("simctl"), std::string::npos);
    store->cancelDeletionFrictionFlow();
}

TEST_F(StoreCleaningTest, AConfirmWhileAnotherCleanRunsIsRefusedWithAReason) {
    scanDefaultRows();
    store->setCacheSelected(cacheNamed(appCache).id(), true);
    // Holds the first clean at its move to the Trash, so that it is still running when the second
    // confirmation arrives.
    holdTrash = true;
    store->presentDeletionSheet();
    store->userConfirmedDeletionFromPrimarySheet();
    // Confirming only stages the clean. Without this wait the second confirmation could come
    // before the first had started, and there would be nothing to refuse it.
    runUntil([&] { return store->isDeleting(); });
    EXPECT_TRUE(store->isManualCleaningInProgress());

    DeletionCandidate other{"notes",
                            notesCache,
                            4096,
                            verdict(SafetyLevel::safe, "notes"),
                            std::nullopt,
                            std::nullopt,
                            ReinstallSafetyStatus::notApplicable,
                            GitWorktreeStatus::clean,
                            std::nullopt};
    // Taken before the second confirmation, which may stage a task of its own. Asking the store
    // later could return that one instead of the clean being waited for.
    auto first = store->stagedDeletionTask();
    store->presentDeletionSheet(std::vector<DeletionCandidate>{other});
    store->userConfirmedDeletionFromPrimarySheet();
    actor.runUntilIdle();
    EXPECT_EQ(store->errorMessage(),
              "Glimbrook is already cleaning. Wait for it to finish, then try again.");
    holdTrash = false;
    // Waits for both, the first task's end and the store's own flag, so that the Trash is read
    // after the clean has wound up.
    runUntil([&] { return first.isFinished() && !store->isDeleting(); });
    EXPECT_TRUE(fs::exists(notesCache));
    // The refusal leaves the first clean alone: its folder is moved, and the second one's folder
    // stays where it was.
    EXPECT_EQ(trashed(), std::set<std::string>{appCache});
}

TEST_F(StoreCleaningTest, ADeleterThatGivesUpChangesNothing) {
    scanDefaultRows();
    store->setCacheSelected(cacheNamed(appCache).id(), true);
    // A copy, not a reference, so the check at the end compares with the selection as it was
    // before the attempt.
    auto selection = store->scanSelection();
    // The exception ends the clean as a whole. No item is listed as failed: the user gets one
    // message, and there is no session to show.
    throwOnMove = true;
    store->presentDeletionSheet();
    store->userConfirmedDeletionFromPrimarySheet();
    finishStagedClean();
    EXPECT_EQ(store->errorMessage(), "Unable to clean selected items. Please try again.");
    EXPECT_FALSE(store->manualDeletionSession());
    EXPECT_FALSE(store->isDeleting());
    // Rows and selection are kept, so the same clean can be tried again without choosing
    // everything anew.
    EXPECT_EQ(store->scanSelection(), selection);
    EXPECT_EQ(store->cacheItems().size(), 2u);
    EXPECT_EQ(store->totalMovedToTrashBytes(), 0);
    EXPECT_TRUE(historyOnDisk().empty());
    EXPECT_TRUE(ledgerSessions().empty());
}

TEST_F(StoreCleaningTest, APendingOnboardingCelebrationTakesTheBytesInsteadOfTheReceipt) {
    scanDefaultRows();
    // Has to be set before the clean ends, because it decides where the result goes: to the
    // celebration, or to the session and receipt.
    defaults->setBool("onboarding.pendingCelebration", true);
    store->setCacheSelected(cacheNamed(appCache).id(), true);
    store->presentDeletionSheet();
    store->userConfirmedDeletionFromPrimarySheet();
    finishStagedClean();
    EXPECT_FALSE(store->manualDeletionSession());
    EXPECT_FALSE(store->lastDeletionReport());
    ASSERT_TRUE(store->onboardingCelebrationMovedToTrashBytes());
    // The lifetime total started at zero, so after one clean it equals the bytes handed to the
    // celebration.
    EXPECT_EQ(*store->onboardingCelebrationMovedToTrashBytes(), store->totalMovedToTrashBytes());
    EXPECT_GT(store->totalMovedToTrashBytes(), 0);
}

TEST_F(StoreCleaningTest, FolderLabelsNameWhatLiesBelowTheAppFolder) {
    struct Case {
        const char* path;
        const char* label;
    };
    // Each case passes "Foo" as the folder name. Below Application Support/Foo the rest of the
    // path is the label, so Foo/Cache/Data gives "Cache/Data". With nothing below it, or outside
    // Application Support, the name itself is used. In the last case the folder right under
    // Application Support is Bar, not Foo, so the label falls back to "Foo" as well.
    const Case cases[] = {
        {"/Users/u/Library/Application Support/Foo/Cache/Data", "Cache/Data"},
        {"/Users/u/Library/Application Support/Foo", "Foo"},
        {"/Users/u/Library/Caches/Foo", "Foo"},
        {"/Users/u/Library/Application Support/Bar/Foo/Cache", "Foo"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeletionCandidate::cacheLocationLabel(CacheLocation{c.path, 0, {}, "Foo"}),
                  c.label)
            << c.path;
    }
}

}  // namespace
}  // namespace vorlo
