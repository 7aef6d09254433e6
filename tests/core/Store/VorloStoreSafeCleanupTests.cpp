/*
 * Exercises the cleanup of safe rows from the choice of candidates to the history, the ledger and
 * the notices, for scheduled, manual and overview runs. The fixture scans a fixed set of rows into
 * a store: five safe folders and one that must be checked first, which is why the counts so often
 * come to five. A scheduled run rescans before it cleans, so a helper feeds the same rows into the
 * fake scans while it pumps the actor. The tests vary what happens around a run: a refusal, an
 * exclusion, a changed git status, a death midway or a rival clean.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Composition/CoreServices.hpp"
#include "core/Records/CleanupJournal.hpp"
#include "core/Safety/DeletionGate.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Store/CleaningFixture.hpp"

namespace vorlo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::CleaningFixture;
using Notice = VorloStore::ScheduledCleanupNotice;

// Safe rows (an App Caches folder, a tool with two folders, a single-folder
// tool, a project artefact) beside a "Check First" App Caches folder, all
// clean in git.
class StoreSafeCleanupTest : public CleaningFixture {
  protected:
    // The git answers are given before the scan, because a folder without a known clean status is
    // not offered as safe. All six are clean, so the safety level alone keeps the Unsure folder
    // out.
    void SetUp() override {
        CleaningFixture::SetUp();
        safeCache = folder("Library/Caches/com.example.Safe", 2);
        unsureCache = folder("Library/Caches/com.example.Unsure");
        gradleA = folder(".gradle/caches/modules-2");
        gradleB = folder(".gradle/caches/transforms-3");
        npm = folder(".npm/_cacache");
        modules = folder("Code/app/node_modules", 3);
        root.writeFile("home/Code/app/package-lock.json", "{}");
        answerGit({safeCache, unsureCache, gradleA, gradleB, npm, modules},
                  GitWorktreeStatus::clean);
        makeStore();
        // The sizes are chosen to fix the order of the candidates: 12288 for the artefact, 8192
        // for the safe cache and 4096 for each tool folder.
        rows.caches = {{cacheRow("Library/Caches/com.example.Safe"), 8192},
                       {cacheRow("Library/Caches/com.example.Unsure", SafetyLevel::medium), 4096}};
        rows.tools = {tool("gradle-global-cache", {gradleA, gradleB}), tool("npm-cache", {npm})};
        rows.projects = {ProjectGroup{
            "app", at("Code/app"), {}, {artifact("Code/app", SafetyLevel::safe, 12288)}}};
        scanRows(rows);
    }

    // Answers the developer scans and project discoveries opened since the
    // given counts with the same rows again.
    void answerDeveloperRescan(std::size_t& developerScans, std::size_t& projectScans) {
        // The counters belong to the caller and end up at the current number of scans, so calling
        // this again and again answers each scan once and then picks up only newly opened ones.
        for (; projectScans < fake.projects.size(); ++projectScans) {
            for (const auto& group : rows.projects) {
                fake.projects[projectScans].push(DeveloperScanEvents::ProjectGroupFound{group});
            }
            fake.projects[projectScans].finish();
        }
        for (; developerScans < fake.developer.size(); ++developerScans) {
            for (const auto& row : rows.tools) {
                fake.developer[developerScans].push(DeveloperScanEvents::DevToolFound{row});
                std::map<std::string, std::int64_t> sizes;
                for (const auto& path : row.standardizedPaths()) {
                    // Every folder is given 4096 bytes, so the tool with two folders resolves to
                    // 8192 and the one with a single folder to 4096.
                    sizes[path] = 4096;
                }
                fake.developer[developerScans].push(DeveloperScanEvents::DevToolSizeResolved{
                    row.id(), sizes, 4096 * static_cast<std::int64_t>(sizes.size()), {}});
            }
            fake.developer[developerScans].finish();
        }
    }
    // The scheduling preferences, on or off.
    const ScheduledCleaningPreferenceStore& scheduling(bool enabled) {
        // The store is held in the member because the caller receives a reference that a running
        // clean still uses. Calling this again destroys the earlier object, so a reference from
        // before must not be kept.
        preferences = std::make_unique<ScheduledCleaningPreferenceStore>(*defaults);
        preferences->setEnabled(enabled);
        return *preferences;
    }
    std::unique_ptr<ScheduledCleaningPreferenceStore> preferences;

    // Runs a safe cleanup that rescans first.
    ScheduledCleaningSummary runRescanning(MainTask<ScheduledCleaningSummary> run) {
        std::optional<ScheduledCleaningSummary> out;
        // Both counts are taken before the run is spawned, so that the scans it opens are seen as
        // new and get answered.
        auto developerScans = fake.developer.size();
        auto projectScans = fake.projects.size();
        scope->spawn(capture(std::move(run), &out));
        // The condition does work of its own: each time it is checked, it answers the scans opened
        // meanwhile. Without that the run would wait for a rescan that nobody ends.
        runUntil([&] {
            answerDeveloperRescan(developerScans, projectScans);
            return out.has_value();
        });
        return *out;
    }
    // Returns a pointer into the store's own rows, or null if the path has no row. It is good only
    // until the rows change, so callers take the id from it at once.
    const CacheItem* cacheAt(const std::string& path) const {
        for (const auto& item : store->cacheItems()) {
            if (item.path() == path) {
                return &item;
            }
        }
        return nullptr;
    }

    // The app dies at the third move (`afterMove`: right after it); then the
    // next start's fresh records recover the clean's journal.
    void dieMidwayThenStartAgain(bool afterMove, std::size_t movedCount) {
        // Two moves go through and the app dies at the third. Dying before it leaves two folders
        // in the Trash, dying right after it leaves three; the caller passes the matching count.
        movesBeforeDeath = 2;
        diesAfterMove = afterMove;
        runRescanning(store->performScheduledClean(scheduling(true)));
        const std::set<std::string> moved = trashedPaths();
        // A failed ASSERT returns from this helper alone, which is enough because its callers do
        // nothing after it.
        ASSERT_EQ(moved.size(), movedCount);
        // Both records must still be empty here, or the entries found after the recovery could
        // have come from the dying run.
        ASSERT_TRUE(historyOnDisk().empty());
        ASSERT_TRUE(ledgerSessions().empty());

        EXPECT_TRUE(recoverAsTheNextStart().empty());

        const auto entries = historyOnDisk();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].trigger, CleanupTrigger::scheduled);
        // Paths are compared as sets, so the order in which the journal gives them back does not
        // matter.
        std::set<std::string> named;
        for (const auto& item : entries[0].deletedItems) {
            named.insert(item.path);
        }
        EXPECT_EQ(named, moved);
        const auto sessions = ledgerSessions();
        ASSERT_EQ(sessions.size(), 1u);
        EXPECT_EQ(sessions[0].id, entries[0].id);
        EXPECT_EQ(sessions[0].items.size(), moved.size());
        EXPECT_EQ(sessions[0].bytesMovedToTrash, entries[0].bytesMovedToTrash);
    }

    // Kept after SetUp so that later rescans can report exactly the rows of the first scan.
    Rows rows;
    std::string safeCache, unsureCache, gradleA, gradleB, npm, modules;
};

// The rows the store keeps, and so the safe cleanup, are those the gate of the
// services it was handed offers.
TEST_F(StoreSafeCleanupTest, AStoreHandedAGateThatAdmitsNothingKeepsNoRowAndCleansNothing) {
    // Shows that the ordinary gate keeps these rows, so the empty lists further down are the work
    // of the other gate and not of a scan that found nothing.
    ASSERT_NE(cacheAt(safeCache), nullptr);
    ASSERT_FALSE(store->devTools().empty());
    ASSERT_FALSE(store->projectGroups().empty());
    // The scope and the store go first and the actor is drained before the services are replaced,
    // so no leftover work of the first store runs into the second.
    scope.reset();
    store.reset();
    actor.runUntilIdle();
    services = Composition::CoreServices::live();
    services->gate = std::make_shared<const DeletionGate>();
    makeStore();
    // The same rows are scanned again; the gate is the one thing that differs.
    scanRows(rows);
    EXPECT_TRUE(store->cacheItems().empty());
    EXPECT_TRUE(store->devTools().empty());
    EXPECT_TRUE(store->projectGroups().empty());
    EXPECT_EQ(store->safeRecoverableBytes(), 0);
}

TEST_F(StoreSafeCleanupTest, TheSummaryAndTheCandidatesCountEachSafeFolderOnce) {
    const auto& summary = store->safeCleanupSummary();
    EXPECT_EQ(summary.appCacheBytes, 8192);
    // Three tool folders, two of gradle and one of npm, at 4096 bytes each. With the cache and the
    // artefact the total is 8192 + 12288 + 12288 = 32768, and the 4096 of the Unsure folder are
    // left out.
    EXPECT_EQ(summary.devToolBytes, 3 * 4096);
    EXPECT_EQ(summary.projectArtifactBytes, 12288);
    EXPECT_EQ(store->safeRecoverableBytes(), 8192 + 3 * 4096 + 12288);

    auto paths = [](const std::vector<DeletionCandidate>& candidates) {
        std::vector<std::string> result;
        for (const auto& candidate : candidates) {
            result.push_back(candidate.path);
        }
        return result;
    };
    // Largest first; equal sizes keep the order artefacts, tools, caches.
    EXPECT_EQ(paths(store->manualSafeCleanupCandidates(true)),
              (std::vector<std::string>{modules, safeCache, gradleA, gradleB, npm}));
    // Passing false leaves out the project artefact; the rest keeps its order.
    EXPECT_EQ(paths(store->manualSafeCleanupCandidates(false)),
              (std::vector<std::string>{safeCache, gradleA, gradleB, npm}));
}

TEST_F(StoreSafeCleanupTest, ToolsWithoutAKnownCleanRepositoryStatusAreNotSafe) {
    // With its answer erased, the npm folder has an unknown status, which must not be taken for
    // clean.
    fake.gitAnswers.erase(npm);
    auto developerScans = fake.developer.size();
    auto projectScans = fake.projects.size();
    auto scan = start(store->scanDeveloper());
    answerDeveloperRescan(developerScans, projectScans);
    actor.runUntilIdle();
    // Running the actor may have opened further scans, so they are answered in a second round; the
    // counters keep the first ones from being answered twice.
    answerDeveloperRescan(developerScans, projectScans);
    actor.runUntilIdle();
    advance(600ms);
    // The npm tool is still listed as a row. It only stops being a candidate, and its 4096 bytes
    // leave the safe total.
    ASSERT_EQ(store->devTools().size(), 2u);
    for (const auto& candidate : store->manualSafeCleanupCandidates(true)) {
        EXPECT_NE(candidate.path, npm);
    }
    EXPECT_EQ(store->safeCleanupSummary().devToolBytes, 2 * 4096);
}

TEST_F(StoreSafeCleanupTest, AScheduledRunRescansAndCleansOnlySafeRows) {
    auto unsureID = cacheAt(unsureCache)->id();
    // The unsafe row is selected on purpose: the run must neither clean it nor clear the
    // selection.
    store->setCacheSelected(unsureID, true);
    const auto generalScans = fake.general.size();
    auto summary = runRescanning(store->performScheduledClean(scheduling(true)));

    // The store had cache rows: only the developer half was scanned again.
    EXPECT_EQ(fake.general.size(), generalScans);
    EXPECT_FALSE(summary.failed);
    EXPECT_FALSE(summary.skippedForAnotherClean);
    // Folders are counted, not rows: one cache, two gradle folders, npm and the artefact make
    // five, though they come from four rows.
    EXPECT_EQ(summary.deletedCount, 5);
    EXPECT_EQ(summary.movedToTrashCount, 5);
    EXPECT_GT(summary.bytesMovedToTrash, 0);
    EXPECT_EQ(trashed(), (std::set<std::string>{safeCache, gradleA, gradleB, npm, modules}));
    EXPECT_TRUE(fs::exists(unsureCache));
    ASSERT_EQ(store->cacheItems().size(), 1u);
    EXPECT_EQ(store->cacheItems()[0].path(), unsureCache);
    // The group goes too, since its single artefact has been moved.
    EXPECT_TRUE(store->projectGroups().empty());
    // A scheduled run leaves the user's selection alone.
    EXPECT_EQ(store->scanSelection().cacheIDs, std::set<std::string>{unsureID});
    EXPECT_EQ(store->totalMovedToTrashBytes(), summary.bytesMovedToTrash);
    EXPECT_FALSE(store->isDeleting());

    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0],
              std::make_tuple(Notice::finished, summary.bytesMovedToTrash, std::int64_t{5}));
    auto entries = historyOnDisk();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].trigger, CleanupTrigger::scheduled);
    ASSERT_EQ(ledgerSessions().size(), 1u);
    // One id links the history entry to its ledger session.
    EXPECT_EQ(ledgerSessions()[0].id, entries[0].id);
}

TEST_F(StoreSafeCleanupTest, AScheduledRunWhenScheduledCleaningIsOffDoesNothing) {
    // No scan has to be answered here: with the preference off, the run ends before it opens one.
    auto summary = finish(store->performScheduledClean(scheduling(false)));
    EXPECT_EQ(summary, ScheduledCleaningSummary{});
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(trashed().empty());
}

TEST_F(StoreSafeCleanupTest, ARunInWhichEveryItemFailedIsReportedAndNotRecordedAsACleaning) {
    // Every safe folder is refused, so the run has five failures and no success. A single moved
    // folder would make it a cleaning worth recording.
    denied = {safeCache, gradleA, gradleB, npm, modules};
    auto summary = runRescanning(store->performScheduledClean(scheduling(true)));
    EXPECT_TRUE(summary.failed);
    EXPECT_EQ(summary.deletedCount, 0);
    EXPECT_EQ(summary.failedCount(), 5);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(std::get<0>(notices[0]), Notice::failed);
    EXPECT_TRUE(historyOnDisk().empty());
    EXPECT_TRUE(ledgerSessions().empty());
    EXPECT_EQ(store->totalMovedToTrashBytes(), 0);
}

// Neither the history (a folder in its place) nor the ledger (a file where
// its folder should be) can take the run: the notice says the clean was not
// recorded, and the summary the registrar keeps says why.
TEST_F(StoreSafeCleanupTest, AScheduledRunThatCouldNotBeRecordedSaysSo) {
    root.makeDir("data/cleanup_history.json");
    root.writeFile("data/ledger", "in the way");
    auto summary = runRescanning(store->performScheduledClean(scheduling(true)));
    // A record that could not be written does not make the clean a failure: all five folders did
    // reach the Trash, and the trouble is told through recordingFailure and the notice.
    EXPECT_FALSE(summary.failed);
    EXPECT_EQ(summary.deletedCount, 5);
    EXPECT_EQ(trashed(), (std::set<std::string>{safeCache, gradleA, gradleB, npm, modules}));
    ASSERT_TRUE(summary.recordingFailure.has_value());
    EXPECT_NE(summary.recordingFailure->find(root / "data/ledger"), std::string::npos)
        << *summary.recordingFailure;
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], std::make_tuple(Notice::finishedNotRecorded, summary.bytesMovedToTrash,
                                          std::int64_t{5}));
    EXPECT_TRUE(ledgerSessions().empty());
}

// The app dies in the middle of a safe clean, before the third move or right
// after it (before the deleter could say so). The dying run records nothing;
// the next start records, from the clean's journal, exactly what reached the
// Trash, in the history and in the ledger under one id.
TEST_F(StoreSafeCleanupTest, ACleanCutShortByTheAppsDeathIsRecordedByTheNextStart) {
    dieMidwayThenStartAgain(false, 2);
}

TEST_F(StoreSafeCleanupTest, AnItemMovedJustBeforeTheAppDiedIsRecordedByTheNextStart) {
    dieMidwayThenStartAgain(true, 3);
}

// A clean that ends records itself and leaves no journal behind.
TEST_F(StoreSafeCleanupTest, ACleanThatEndsLeavesNoJournal) {
    runRescanning(store->performScheduledClean(scheduling(true)));
    EXPECT_EQ(historyOnDisk().size(), 1u);
    std::error_code ec;
    EXPECT_TRUE(fs::is_empty(CleanupJournal::folderBeside(history->filePath()), ec));
    // On an error is_empty returns false and sets the code, so this line tells a folder that could
    // not be read from one that still holds a journal.
    EXPECT_FALSE(ec) << ec.message();
}

TEST_F(StoreSafeCleanupTest, ARunWithNothingEligibleSaysSoWithoutStartingAClean) {
    for (const auto& path : {safeCache, gradleA, gradleB, npm, modules}) {
        // The exclusions are written after the first scan, so the run has to take them into
        // account when it picks its candidates.
        ASSERT_TRUE(ExcludedPathsStore::write(path, "x", wallClock));
    }
    bool sawDeleting = false;
    // Looks at isDeleting on each change of the store and keeps a true once seen, so even a clean
    // that started and ended within the run would be noticed.
    auto token = store->subscribe([&] { sawDeleting = sawDeleting || store->isDeleting(); });
    auto summary = runRescanning(store->performScheduledClean(scheduling(true)));
    // The summary equals that of a run with scheduling off; it is the notice that tells the two
    // apart.
    EXPECT_EQ(summary, ScheduledCleaningSummary{});
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(std::get<0>(notices[0]), Notice::nothingEligible);
    EXPECT_FALSE(sawDeleting);
}

TEST_F(StoreSafeCleanupTest, ARescanCutShortIsAFailedAttemptThatCleansNothing) {
    std::optional<ScheduledCleaningSummary> out;
    const auto developerScans = fake.developer.size();
    scope->spawn(capture(store->performScheduledClean(scheduling(true)), &out));
    // Waits until the rescan has opened its tool scan, so that the user's scan below really
    // interrupts it midway.
    runUntil([&] { return fake.developer.size() > developerScans; });
    // The user's own scan takes over while the rescan still lists tools: the
    // lists it leaves are partial, so nothing may be cleaned from them.
    scope->spawn(store->scanDeveloper());
    // The interrupted scan ends in the ordinary way, yet the run must still count as failed,
    // because another scan has taken over the lists.
    fake.developer[developerScans].finish();
    runUntil([&] { return out.has_value(); });
    EXPECT_TRUE(out->failed);
    EXPECT_EQ(out->deletedCount, 0);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(std::get<0>(notices[0]), Notice::failed);
    EXPECT_TRUE(trashed().empty());
    EXPECT_TRUE(historyOnDisk().empty());
    auto developer = fake.developer.size();
    auto projects = fake.projects.size();
    answerDeveloperRescan(developer, projects);
    actor.runUntilIdle();
}

TEST_F(StoreSafeCleanupTest, AScheduledRunWaitsOutAReviewWhileAManualOneGoesAhead) {
    // The open sheet is the review that holds the scheduled run back. It stays open, so the manual
    // run below starts under the same conditions.
    store->presentDeletionSheet();
    auto scheduled = runRescanning(store->performScheduledClean(scheduling(true)));
    EXPECT_TRUE(scheduled.skippedForAnotherClean);
    // A skipped run is silent: the summary carries the fact and no notice is sent.
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(trashed().empty());

    auto manual =
        finish(store->performManualSafeCleanNow(store->manualSafeCleanupCandidates(true), nullptr));
    EXPECT_FALSE(manual.skippedForAnotherClean);
    EXPECT_EQ(manual.deletedCount, 5);
}

TEST_F(StoreSafeCleanupTest, PinnedCandidatesAreCheckedAgainBeforeTheyAreCleaned) {
    store->setCacheSelected(cacheAt(unsureCache)->id(), true);
    // The list is fixed here with all five folders, before the two changes below make part of it
    // out of date.
    auto pinned = store->manualSafeCleanupCandidates(true);
    // Since they were shown: one tool folder got uncommitted changes, and the
    // App Caches folder was excluded.
    fake.gitAnswers[gradleB] = GitWorktreeStatus::dirty;
    ASSERT_TRUE(ExcludedPathsStore::write(safeCache, "Safe", wallClock));
    auto buffer = std::make_shared<DeletionProgressBuffer>();
    auto summary = finish(store->performManualSafeCleanNow(pinned, buffer));
    // The tool goes with all of its folders or with none.
    EXPECT_EQ(trashed(), (std::set<std::string>{npm, modules}));
    // Of five pinned folders the excluded cache drops out, and so do both gradle folders, although
    // only gradleB is dirty. That leaves npm and the artefact.
    EXPECT_EQ(summary.deletedCount, 2);
    // The progress counts what was really cleaned, not the five that were handed in.
    EXPECT_EQ(buffer->snapshot().itemsCompleted, 2);
    // A manual run clears the selection.
    EXPECT_EQ(store->scanSelection(), ScanSelection{});
}

TEST_F(StoreSafeCleanupTest, TheOverviewCleanHidesRowsOneByOneThenShowsTheOutcome) {
    // Holds the move to the Trash back, so the clean stays in progress while the hiding of the
    // rows is watched step by step.
    holdTrash = true;
    auto result = store->cleanSafeItemsFromOverview(false);
    ASSERT_TRUE(result);
    EXPECT_TRUE(store->isInteractiveSafeCleanupInProgress());
    EXPECT_TRUE(store->isManualCleaningInProgress());
    EXPECT_EQ(store->interactiveSafeCleanupTargetPaths().size(), 5u);
    const auto& session = store->interactiveSafeCleanupSession();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->totalItems(), 5);
    actor.runUntilIdle();
    EXPECT_EQ(store->interactiveSafeCleanupRemovedPaths().size(), 1u);
    // One path is hidden when the actor first runs and a second one 80 ms later. At that pace all
    // five are hidden after 320 ms, within the 480 ms that have passed by the gradle check.
    advance(80ms);
    EXPECT_EQ(store->interactiveSafeCleanupRemovedPaths().size(), 2u);
    // A row is hidden only once all of its target folders are.
    const std::vector<std::string> gradle = {gradleA, gradleB};
    EXPECT_FALSE(store->isVisuallyRemovedBySafeCleanup({unsureCache}));
    advance(400ms);
    EXPECT_TRUE(store->isVisuallyRemovedBySafeCleanup(gradle));
    // A second interactive clean is refused while the first still runs.
    EXPECT_FALSE(
        store->beginInteractiveSafeCleanup(store->manualSafeCleanupCandidates(true), true, true));

    holdTrash = false;
    runUntil([&] { return !store->isInteractiveSafeCleanupInProgress(); });
    // The freed amount is available once the clean has ended and stays there for the outcome on
    // screen.
    ASSERT_TRUE(store->interactiveSafeCleanupMovedToTrashBytes());
    EXPECT_GT(*store->interactiveSafeCleanupMovedToTrashBytes(), 0);
    ASSERT_TRUE(store->interactiveSafeCleanupSession());
    EXPECT_EQ(store->interactiveSafeCleanupSession()->phase(), DeletionSession::Phase::complete);
    EXPECT_EQ(store->interactiveSafeCleanupSession()->movedToTrashCount(), 5);
    EXPECT_FALSE(store->isManualCleaningInProgress());
    EXPECT_TRUE(store->isShowingReviewOrCleaning());
    // Still on screen: a second one is refused until the outcome is dismissed.
    EXPECT_FALSE(store->cleanSafeItemsFromOverview(true));
    // With the clean already over, cancelling dismisses the outcome: the target paths are emptied
    // and the review state ends.
    store->cancelInteractiveSafeCleanup();
    EXPECT_TRUE(store->interactiveSafeCleanupTargetPaths().empty());
    EXPECT_FALSE(store->isShowingReviewOrCleaning());
    // Nothing safe is left: nothing starts.
    EXPECT_FALSE(store->cleanSafeItemsFromOverview(true));
}

TEST_F(StoreSafeCleanupTest, WithReduceMotionEveryRowIsHiddenAtOnce) {
    holdTrash = true;
    ASSERT_TRUE(store->cleanSafeItemsFromOverview(true));
    // Compared before the actor has run at all, so the hiding must happen within the call itself
    // and not in a later step.
    EXPECT_EQ(store->interactiveSafeCleanupRemovedPaths(),
              store->interactiveSafeCleanupTargetPaths());
    // Lets the held clean run to its end, so the test does not finish with a move still pending.
    holdTrash = false;
    runUntil([&] { return !store->isInteractiveSafeCleanupInProgress(); });
}

TEST_F(StoreSafeCleanupTest, AnOverviewCleanRefusedForAnotherCleanSaysSo) {
    // The delayed git answer opens a gap between the start of the safe clean and its first move,
    // in which another clean can begin.
    fake.gitDelay = 100ms;
    holdTrash = true;
    auto result = store->cleanSafeItemsFromOverview(true);
    ASSERT_TRUE(result);
    actor.runUntilIdle();
    // Another clean starts while the safe one waits for the repository check.
    DeletionCandidate other{"unsure",
                            unsureCache,
                            4096,
                            verdict(SafetyLevel::safe, "unsure"),
                            std::nullopt,
                            std::nullopt,
                            ReinstallSafetyStatus::notApplicable,
                            GitWorktreeStatus::clean,
                            std::nullopt};
    // The sheet gets an explicit list, so it cleans the Unsure folder, which is not among the safe
    // candidates. The two cleans therefore share no folder and the Trash shows which one ran.
    store->presentDeletionSheet(std::vector<DeletionCandidate>{other});
    store->userConfirmedDeletionFromPrimarySheet();
    actor.runUntilIdle();
    // The other clean has to be under way before the clock moves on; the held Trash keeps it from
    // ending too early.
    ASSERT_TRUE(store->isDeleting());
    // The repository check of the safe clean now ends, and it finds the store busy with the other
    // clean.
    advance(100ms);
    actor.runUntilIdle();
    EXPECT_EQ(store->errorMessage(),
              "Glimbrook is already cleaning. Wait for it to finish, then try again.");
    // No outcome with nothing in it: the interactive state is gone.
    EXPECT_TRUE(store->interactiveSafeCleanupTargetPaths().empty());
    EXPECT_FALSE(store->interactiveSafeCleanupSession());
    holdTrash = false;
    finishStagedClean();
    // Nothing but the other clean's folder was moved, so the refused one touched none of its five
    // targets.
    EXPECT_EQ(trashed(), std::set<std::string>{unsureCache});
}

TEST_F(StoreSafeCleanupTest, OpeningACategoryFromTheOverviewSelectsItsSafeRowsOnceSettled) {
    // A row of another category is selected first, to show that opening a category replaces the
    // selection and does not add to it.
    store->setCacheSelected(cacheAt(safeCache)->id(), true);
    store->openFromOverview(OverviewCategory::devTools);
    EXPECT_EQ(store->selectedTab(), VorloStore::Tab::devTools);
    // The second argument is the filter to fall back on. The visited tab answers safe in spite of
    // it, while the tab that is not visited gives back what was passed in.
    EXPECT_EQ(store->safetyFilter(VorloStore::Tab::devTools, SafetyFilter::all),
              SafetyFilter::safe);
    EXPECT_EQ(store->safetyFilter(VorloStore::Tab::appCaches, SafetyFilter::all),
              SafetyFilter::all);
    EXPECT_TRUE(store->scanSelection().cacheIDs.empty());
    EXPECT_EQ(store->scanSelection().devToolIDs.size(), 2u);
    // The artefact is selected along with the two tools, so this category covers project artefacts
    // as well. An artefact's id is its path.
    EXPECT_EQ(store->scanSelection().artifactIDs, std::set<std::string>{modules});

    // Categories the overview does not open from here change nothing.
    store->openFromOverview(OverviewCategory::largeFiles);
    EXPECT_EQ(store->selectedTab(), VorloStore::Tab::devTools);
    // Changing the tab ends the visit, so the forced safe filter no longer applies anywhere.
    store->setSelectedTab(VorloStore::Tab::appCaches);
    EXPECT_EQ(store->safetyFilterVisitTab(), std::nullopt);

    store->openFromOverview(OverviewCategory::appCaches);
    // Only the safe cache is selected; the Unsure row in the same tab stays out, and the tools
    // chosen before are dropped.
    EXPECT_EQ(store->scanSelection().cacheIDs, std::set<std::string>{cacheAt(safeCache)->id()});
    EXPECT_TRUE(store->scanSelection().devToolIDs.empty());
    // Ending the visit by hand has the same effect without a change of tab: the filter passed in
    // counts again.
    store->endSafetyFilterVisit();
    EXPECT_EQ(store->safetyFilter(VorloStore::Tab::appCaches, SafetyFilter::checkFirst),
              SafetyFilter::checkFirst);
}

}  // namespace
}  // namespace vorlo
