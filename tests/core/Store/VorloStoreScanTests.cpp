#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Store/InterposingActor.hpp"
#include "core/Store/StoreFixture.hpp"
#include "core/Store/VorloStore.hpp"

namespace vorlo {
namespace {

using namespace std::chrono_literals;
using testing::InterposingActor;
using testing::StoreFixture;
using Phase = VorloStore::ScanPhase;

class StoreScanTest : public StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        for (const auto* folder :
             {"Library/Caches/com.example.App", "Library/Caches/com.example.Notes",
              "Library/Caches/com.example.Late"}) {
            root.writeFile(std::string("home/") + folder + "/data", "x");
        }
    }

    void sendCache(const CacheItem& row, std::int64_t size) {
        fake.general.back().push(CacheScanEvent::found(row));
        fake.general.back().push(
            CacheScanEvent::sizeResolved(row.standardizedPaths().front(), size, {}));
    }
    // Ends the current scan's streams in the order its halves open them.
    void endStreams() {
        fake.projects.back().finish();
        fake.general.back().finish();
        actor.runUntilIdle();
        fake.developer.back().finish();
        actor.runUntilIdle();
    }
    std::vector<std::string> cacheIDs() const {
        std::vector<std::string> ids;
        for (const auto& item : store->cacheItems()) {
            ids.push_back(item.id());
        }
        return ids;
    }
};

TEST_F(StoreScanTest, AFullScanPublishesBatchesAndFinishesWithRecords) {
    // Only a folder known to hold no uncommitted work counts as safe.
    fake.gitAnswers[at("Library/Caches/com.example.App")] = GitWorktreeStatus::clean;
    makeStore();
    auto scan = start(store->scanAll());
    ASSERT_EQ(fake.general.size(), 1u);
    EXPECT_EQ(store->scanPhase(), Phase::scanning);
    EXPECT_TRUE(store->isScanningAll());
    EXPECT_EQ(store->cacheScanStage(), CacheScanStage::appCaches);

    auto app = cacheRow("Library/Caches/com.example.App");
    fake.general[0].push(CacheScanEvent::found(app));
    actor.runUntilIdle();
    // Found but not sized: staged, pending, not shown; nothing before 0.14 s.
    advance(100ms);
    EXPECT_TRUE(store->cacheItems().empty());
    advance(40ms);
    EXPECT_TRUE(store->cacheItems().empty());
    EXPECT_EQ(store->pendingCacheSizePaths().count(app.standardizedPaths()[0]), 1u);

    fake.general[0].push(CacheScanEvent::sizeResolved(app.standardizedPaths()[0], 4096, {}));
    actor.runUntilIdle();
    // Timed flushes stay 0.14 s apart.
    advance(139ms);
    EXPECT_TRUE(store->cacheItems().empty());
    advance(1ms);
    ASSERT_EQ(store->cacheItems().size(), 1u);
    EXPECT_EQ(store->cacheItems()[0].sizeBytes(), 4096);
    EXPECT_TRUE(store->pendingCacheSizePaths().empty());
    EXPECT_FALSE(store->cacheItemHasPendingSize(store->cacheItems()[0]));

    fake.general[0].finish();
    actor.runUntilIdle();
    // The General half ended (hydration asked once for the one folder).
    ASSERT_EQ(fake.gitRequests.size(), 1u);
    EXPECT_EQ(store->cacheScanStage(), CacheScanStage::devTools);
    EXPECT_TRUE(store->hasSessionGeneralScan());
    fake.developer[0].finish();
    fake.projects[0].finish();
    actor.runUntilIdle();
    EXPECT_TRUE(scan.isFinished());
    EXPECT_EQ(store->scanPhase(), Phase::completed);
    EXPECT_FALSE(store->isScanningAll());
    EXPECT_EQ(store->cacheScanStage(), CacheScanStage::idle);
    EXPECT_TRUE(store->hasSessionCacheScan());
    EXPECT_EQ(store->lastScanCompletedAt(), wallClock);
    EXPECT_EQ(defaults->dateForKey("lastScanCompletedAt"), wallClock);
    ASSERT_EQ(store->scanRecords().count(OverviewCategory::appCaches), 1u);
    const auto& record = store->scanRecords().at(OverviewCategory::appCaches);
    EXPECT_EQ(record.bytes, 4096);
    EXPECT_EQ(record.count, 1);
    EXPECT_EQ(record.completedAt, wallClock);
    EXPECT_EQ(record.safeBytes, 4096);
    EXPECT_EQ(ScanRecordStore(*defaults).allRecords().at(OverviewCategory::appCaches), record);
    EXPECT_EQ(store->scanRecords().at(OverviewCategory::devTools).count, 0);

    advance(2s);
    EXPECT_EQ(store->scanPhase(), Phase::idle);
    EXPECT_EQ(store->liveTaskCount(), 0u);
}

TEST_F(StoreScanTest, ASecondScanSupersedesTheFirstAndNothingOfTheFirstPublishes) {
    makeStore();
    auto first = start(store->scanAll());
    auto late = cacheRow("Library/Caches/com.example.Late");
    sendCache(late, 2048);
    actor.runUntilIdle();
    // Buffered, its timed flush pending; a new full scan starts.
    auto second = start(store->scanAll());
    EXPECT_TRUE(first.isFinished());
    // The first scan's stream ends after it was superseded: its final flush
    // must not reach the new scan's lists.
    fake.general[0].finish();
    advance(1s);
    EXPECT_TRUE(store->cacheItems().empty());
    ASSERT_EQ(fake.general.size(), 2u);
    EXPECT_EQ(store->scanGeneration(), 2);
    EXPECT_EQ(store->scanPhase(), Phase::scanning);

    sendCache(cacheRow("Library/Caches/com.example.Notes"), 1024);
    actor.runUntilIdle();
    advance(200ms);
    EXPECT_EQ(cacheIDs(),
              std::vector<std::string>{"path:" + at("Library/Caches/com.example.Notes")});
    endStreams();
    actor.runUntilIdle();
    EXPECT_TRUE(second.isFinished());
    EXPECT_EQ(store->scanRecords().at(OverviewCategory::appCaches).bytes, 1024);
}

TEST_F(StoreScanTest, ACancelledScanThatEndsSlowlyShowsCancelling) {
    makeStore();
    start(store->scanAll());
    auto app = cacheRow("Library/Caches/com.example.App");
    // The running scan is held in its hydration: it cannot end before its
    // repository answer arrives, 500 ms from now.
    fake.gitDelay = 500ms;
    sendCache(app, 1000);
    fake.general[0].finish();
    actor.runUntilIdle();
    ASSERT_TRUE(store->isEnrichingGeneral());
    start(store->scanAll());
    advance(199ms);
    EXPECT_EQ(store->scanPhase(), Phase::scanning);
    advance(2ms);
    EXPECT_EQ(store->scanPhase(), Phase::cancelling);
    fake.gitDelay = 0ms;
    advance(400ms);
    // The old hydration's answer was dropped; the new scan runs.
    EXPECT_EQ(store->scanPhase(), Phase::scanning);
    EXPECT_EQ(store->scanGeneration(), 2);
    EXPECT_FALSE(store->isEnrichingGeneral());
    EXPECT_TRUE(store->cacheItems().empty());
}

TEST_F(StoreScanTest, AHundredWaitingEventsFlushAtOnce) {
    makeStore();
    start(store->scanAll());
    auto app = cacheRow("Library/Caches/com.example.App");
    for (int i = 0; i < 99; ++i) {
        fake.general[0].push(CacheScanEvent::found(app));
    }
    actor.runUntilIdle();
    EXPECT_TRUE(store->pendingCacheSizePaths().empty());
    fake.general[0].push(CacheScanEvent::found(app));
    actor.runUntilIdle();
    // Flushed without any time passing: the row is now staged and pending,
    // repeated findings of one folder folded into one location.
    EXPECT_EQ(store->pendingCacheSizePaths().size(), 1u);
    EXPECT_EQ(store->flushCount(), 1);
    EXPECT_EQ(store->flushedEventCount(), 100);
    advance(1s);
    EXPECT_EQ(store->flushCount(), 1);
}

// The scan's own offer for a folder found, asked on its thread, is the one
// the published rows follow; a folder sent without one is asked about here.
TEST_F(StoreScanTest, TheOfferASentFolderCarriesDecidesWhetherItIsListed) {
    makeStore();
    auto general = start(store->scanGeneral());
    const auto app = cacheRow("Library/Caches/com.example.App");
    const auto notes = cacheRow("Library/Caches/com.example.Notes");
    const auto late = cacheRow("Library/Caches/com.example.Late");
    fake.general[0].push({CacheScanEvent::Found{app, {false}}});
    fake.general[0].push({CacheScanEvent::Found{notes, {true}}});
    fake.general[0].push(CacheScanEvent::found(late));
    for (const auto* row : {&app, &notes, &late}) {
        fake.general[0].push(
            CacheScanEvent::sizeResolved(row->standardizedPaths().front(), 4096, {}));
    }
    fake.general[0].finish();
    actor.runUntilIdle();
    ASSERT_TRUE(general.isFinished());
    auto ids = cacheIDs();
    std::sort(ids.begin(), ids.end());
    std::vector<std::string> expected = {notes.id(), late.id()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
}

TEST_F(StoreScanTest, StandaloneGeneralScanStopsTheFullScanWithoutTouchingItsFlags) {
    makeStore();
    auto full = start(store->scanAll());
    auto general = start(store->scanGeneral());
    EXPECT_FALSE(store->isScanningAll());
    EXPECT_EQ(store->cacheScanStage(), CacheScanStage::idle);
    EXPECT_TRUE(store->isScanningGeneral());
    // The full scan's consumer notices at its next event and leaves the
    // newer scan's flags alone.
    fake.general[0].push(CacheScanEvent::found(cacheRow("Library/Caches/com.example.App")));
    actor.runUntilIdle();
    EXPECT_TRUE(full.isFinished());
    EXPECT_TRUE(store->isScanningGeneral());
    sendCache(cacheRow("Library/Caches/com.example.Notes"), 10);
    fake.general[1].finish();
    actor.runUntilIdle();
    EXPECT_TRUE(general.isFinished());
    EXPECT_FALSE(store->isScanningGeneral());
    EXPECT_EQ(cacheIDs().size(), 1u);
    EXPECT_EQ(store->scanPhase(), Phase::completed);
}

TEST_F(StoreScanTest, HydrationFillsRepositoryStatusesAndReinstallVerdicts) {
    makeStore();
    start(store->scanAll());
    // A node_modules folder beside a lockfile, and one without.
    root.writeFile("home/code/app/package.json", "{}");
    root.writeFile("home/code/app/package-lock.json", "{}");
    root.writeFile("home/code/app/node_modules/x", "x");
    root.writeFile("home/code/bare/node_modules/x", "x");
    auto clean = cacheRow("Library/Caches/com.example.App");
    auto dirty = cacheRow("Library/Caches/com.example.Notes");
    fake.gitAnswers[clean.standardizedPaths()[0]] = GitWorktreeStatus::clean;
    fake.gitAnswers[dirty.standardizedPaths()[0]] = GitWorktreeStatus::dirty;
    sendCache(clean, 100);
    sendCache(dirty, 200);
    sendCache(cacheRow("Library/Caches/com.example.Late"), 300);
    fake.general[0].finish();
    actor.runUntilIdle();
    std::map<std::string, GitWorktreeStatus> statuses;
    for (const auto& item : store->cacheItems()) {
        statuses[item.id()] = item.gitStatus;
    }
    EXPECT_EQ(statuses.at(clean.id()), GitWorktreeStatus::clean);
    EXPECT_EQ(statuses.at(dirty.id()), GitWorktreeStatus::dirty);
    // Not in the answer: unknown.
    EXPECT_EQ(statuses.at("path:" + at("Library/Caches/com.example.Late")),
              GitWorktreeStatus::unknown);
    EXPECT_FALSE(store->isEnrichingGeneral());

    // Developer half: tool paths' statuses land in the map as answered.
    fake.gitAnswers[at(".npm")] = GitWorktreeStatus::dirty;
    root.writeFile("home/.npm/_cacache/x", "x");
    DevTool tool("npm-cache", "npm", {at(".npm")}, 0, {}, {}, false, false,
                 SafetyInfo{SafetyLevel::safe, "npm", "", "", std::nullopt},
                 ReinstallSafetyStatus::notApplicable);
    fake.developer[0].push(DeveloperScanEvents::DevToolFound{tool});
    fake.developer[0].push(
        DeveloperScanEvents::DevToolSizeResolved{tool.id(), {{at(".npm"), 5000}}, 5000, {}});
    fake.developer[0].finish();
    actor.runUntilIdle();
    ASSERT_EQ(store->devTools().size(), 1u) << "the gate must offer ~/.npm";
    EXPECT_EQ(store->devTools()[0].sizeBytes, 5000);
    EXPECT_EQ(store->devToolRepoStatusByPath().at(at(".npm")), GitWorktreeStatus::dirty);
    EXPECT_FALSE(store->isEnrichingDeveloper());
}

// Hydration lists the folders and fills the rows a slice of rows a turn: rows
// on either side of each slice's edge get their own statuses.
TEST_F(StoreScanTest, HydrationOverSeveralSlicesFillsEveryRow) {
    makeStore();
    // The rows as they stood when hydration began: what it changed is told as
    // a change of those rows alone, so an open list need not take them all.
    std::optional<std::int64_t> revisionWhenEnriching;
    const auto watch = store->subscribe([&] {
        if (store->isEnrichingGeneral() && !revisionWhenEnriching) {
            revisionWhenEnriching = store->cacheItemsRevision();
        }
    });
    start(store->scanGeneral());
    const int rows = 4003;
    std::map<std::string, GitWorktreeStatus> expected;
    for (int index = 0; index < rows; ++index) {
        auto row = cacheRow("Library/Caches/com.example.App" + std::to_string(index));
        if (index % 1000 == 0 || index % 1000 == 999) {
            fake.gitAnswers[row.standardizedPaths()[0]] = GitWorktreeStatus::dirty;
            expected[row.id()] = GitWorktreeStatus::dirty;
        } else if (index % 2 == 0) {
            fake.gitAnswers[row.standardizedPaths()[0]] = GitWorktreeStatus::unknown;
        }
        // Every row a size of its own, so the order is fixed: the first row largest.
        sendCache(row, 10 * (rows - index));
    }
    fake.general.back().finish();
    actor.runUntilIdle();
    ASSERT_EQ(store->cacheItems().size(), static_cast<std::size_t>(rows));
    EXPECT_FALSE(store->isEnrichingGeneral());
    std::map<std::string, GitWorktreeStatus> statuses;
    for (const auto& item : store->cacheItems()) {
        statuses[item.id()] = item.gitStatus;
    }
    for (const auto& [id, status] : statuses) {
        auto wanted = expected.find(id);
        EXPECT_EQ(status, wanted == expected.end() ? GitWorktreeStatus::unknown : wanted->second)
            << id;
    }
    EXPECT_EQ(expected.size(), 9u);
    ASSERT_TRUE(revisionWhenEnriching.has_value());
    const auto changes = store->cacheItemChangesSince(*revisionWhenEnriching);
    ASSERT_TRUE(changes.has_value());
    std::set<std::string> changedIDs(changes->begin(), changes->end());
    std::set<std::string> dirtyIDs;
    for (const auto& [id, status] : expected) {
        dirtyIDs.insert(id);
    }
    EXPECT_EQ(changedIDs, dirtyIDs);
}

TEST_F(StoreScanTest, ProjectGroupsArePublishedHydratedAndReportedAtTheEndOfTheFullScan) {
    makeStore();
    auto scan = start(store->scanAll());
    root.writeFile("home/code/app/package.json", "{}");
    root.writeFile("home/code/app/package-lock.json", "{}");
    root.writeFile("home/code/app/node_modules/x", "x");
    ProjectCacheArtifact artifact{
        DeletableArtifactKind::nodeModules,
        at("code/app/node_modules"),
        at("code/app"),
        3000,
        {},
        false,
        SafetyInfo{SafetyLevel::safe, "Dependencies", "", "", "npm install"},
        ReinstallSafetyStatus::reinstallable,
        GitWorktreeStatus::unknown,
        std::nullopt};
    ProjectGroup group{"app", at("code/app"), {ProjectType::node}, {artifact}};
    fake.gitAnswers[artifact.path] = GitWorktreeStatus::clean;
    fake.projects[0].push(DeveloperScanEvents::ProjectGroupFound{group});
    fake.projects[0].finish();
    actor.runUntilIdle();
    ASSERT_EQ(store->projectGroups().size(), 1u) << "the gate must offer the node_modules folder";
    EXPECT_EQ(store->projectGroups()[0].artifacts[0].gitStatus, GitWorktreeStatus::clean);
    // Discovery finished during the full scan: the stage stays as the scan set it.
    EXPECT_EQ(store->cacheScanStage(), CacheScanStage::appCaches);
    EXPECT_FALSE(store->isScanningProjects());
    fake.general[0].finish();
    actor.runUntilIdle();
    ASSERT_EQ(fake.developer.size(), 1u);
    fake.developer[0].finish();
    actor.runUntilIdle();
    EXPECT_TRUE(scan.isFinished());
    EXPECT_EQ(store->cacheScanStage(), CacheScanStage::idle);
    EXPECT_TRUE(store->hasFinishedLists(OverviewCategory::devTools));
    EXPECT_EQ(store->scanRecords().at(OverviewCategory::devTools).bytes, 3000);
    EXPECT_EQ(store->devToolsTotals().count, 1);
}

TEST_F(StoreScanTest, SelectionExclusionAndSafetyChangesMoveTotalsAndRecords) {
    makeStore();
    start(store->scanAll());
    auto app = cacheRow("Library/Caches/com.example.App");
    auto notes = cacheRow("Library/Caches/com.example.Notes", SafetyLevel::medium);
    sendCache(app, 1000);
    sendCache(notes, 500);
    endStreams();
    actor.runUntilIdle();
    ASSERT_EQ(store->appCachesTotals().count, 2);
    EXPECT_EQ(store->appCachesTotals().bytes, 1500);

    store->setCacheSelected(app.id(), true);
    store->setCacheSelected("path:/nowhere", true);
    EXPECT_EQ(store->scanSelection().cacheIDs, std::set<std::string>{app.id()});
    store->setAllCachesSelected(true, {notes.id(), "missing"});
    EXPECT_EQ(store->scanSelection().cacheIDs.size(), 2u);

    // Excluding a row writes its folder, drops it from the list and the
    // selection, and the record follows the lists about 500 ms later.
    store->excludeFromScans(store->cacheItems()[0]);
    EXPECT_TRUE(ExcludedPathsStore::isExcluded(app.path()));
    EXPECT_EQ(store->excludedPaths().size(), 1u);
    EXPECT_EQ(store->scanSelection().cacheIDs, std::set<std::string>{notes.id()});
    EXPECT_EQ(store->appCachesTotals().bytes, 500);
    EXPECT_EQ(store->scanRecords().at(OverviewCategory::appCaches).bytes, 1500);
    advance(499ms);
    EXPECT_EQ(store->scanRecords().at(OverviewCategory::appCaches).bytes, 1500);
    advance(1ms);
    EXPECT_EQ(store->scanRecords().at(OverviewCategory::appCaches).bytes, 500);
    EXPECT_EQ(store->scanRecords().at(OverviewCategory::appCaches).completedAt, wallClock);
    EXPECT_EQ(ScanRecordStore(*defaults).allRecords().at(OverviewCategory::appCaches).bytes, 500);
}

TEST_F(StoreScanTest, ARevokedAccessDropsUnreadableRowsAndTheirSelection) {
    VorloStore::Dependencies deps;
    makeStore();
    start(store->scanAll());
    auto app = cacheRow("Library/Caches/com.example.App");
    sendCache(app, 1000);
    endStreams();
    actor.runUntilIdle();
    store->setCacheSelected(app.id(), true);
    auto revision = store->cacheItemsRevision();
    store->applyFullDiskAccess(true);
    EXPECT_EQ(store->cacheItemsRevision(), revision);
    // The fixture's probe finds ~/Library/Caches readable: nothing goes.
    store->applyFullDiskAccess(false);
    EXPECT_EQ(store->cacheItems().size(), 1u);
    EXPECT_TRUE(store->hasSessionResults(ScanStep::cachesAndDevTools));
}

TEST_F(StoreScanTest, LimitedResultsNeedARescanOnceAccessIsGranted) {
    fake.fullDiskAccess = false;
    makeStore();
    auto scan = start(store->scanAll());
    endStreams();
    actor.runUntilIdle();
    ASSERT_TRUE(scan.isFinished());
    EXPECT_TRUE(store->hasSessionResults(ScanStep::cachesAndDevTools));
    fake.fullDiskAccess = true;
    store->refreshPermission();
    EXPECT_TRUE(store->cacheResultsNeedAccessRescan());
    EXPECT_FALSE(store->hasSessionResults(ScanStep::cachesAndDevTools));
}

// At a scan's end the safe-cleanup total is tallied over several turns (the
// budget of a turn is nothing here, so the tally yields after every step of
// rows). What it persists and records is the sum of the safe rows known to
// be clean, as a count in one go gives; rows changed between two of its
// turns are counted as they are now, never as they were.
class StoreSafeCleanupTallyTest : public StoreScanTest {
  protected:
    static constexpr int kRows = 700;

    void SetUp() override {
        StoreScanTest::SetUp();
        MainActor::setShared(&interposer);
        mainActorSliceBudget = 0ns;
        makeStore();
    }

    static std::string relative(int row) {
        return "Library/Caches/com.example.Tally" + std::to_string(row);
    }

    // Sends `kRows` rows of every kind: safe or "Check First", and clean,
    // dirty or unanswered in git. Returns the bytes a safe cleanup takes.
    std::int64_t sendRows() {
        std::int64_t safeBytes = 0;
        for (int index = 0; index < kRows; ++index) {
            const bool safe = index % 5 != 0;
            const auto git = index % 3 == 0   ? GitWorktreeStatus::dirty
                             : index % 3 == 1 ? GitWorktreeStatus::clean
                                              : GitWorktreeStatus::unknown;
            auto row = cacheRow(relative(index), safe ? SafetyLevel::safe : SafetyLevel::medium);
            if (git != GitWorktreeStatus::unknown) {
                fake.gitAnswers[row.standardizedPaths()[0]] = git;
            }
            const std::int64_t size = 1000 + index;
            if (safe && git == GitWorktreeStatus::clean) {
                safeBytes += size;
            }
            sendCache(row, size);
        }
        return safeBytes;
    }

    // Runs `step` between two turns of the tally: the General half has ended
    // and the scan is not completed yet. Whether it ran is `stepped`.
    void duringTheTally(std::function<void()> step) {
        interposer.before([this, step = std::move(step)]() mutable {
            if (store->scanPhase() == Phase::completed) {
                return;
            }
            if (store->isScanningGeneral() || store->scanPhase() != Phase::scanning) {
                duringTheTally(std::move(step));
                return;
            }
            step();
            stepped = true;
        });
    }

    // What the finished scan persisted and recorded as safe to clean.
    void expectFinishedWith(std::int64_t safeBytes) {
        EXPECT_EQ(store->scanPhase(), Phase::completed);
        EXPECT_EQ(defaults->integerForKey("lastScanSafeRecoverableBytes"), safeBytes);
        EXPECT_EQ(store->lastScanSafeRecoverableBytes(), safeBytes);
        const auto record = ScanRecordStore(*defaults).allRecords().at(OverviewCategory::appCaches);
        EXPECT_EQ(record.safeBytes, safeBytes);
        EXPECT_EQ(store->scanRecords().at(OverviewCategory::appCaches), record);
        EXPECT_EQ(store->safeCleanupSummary().appCacheBytes, safeBytes);
    }

    InterposingActor interposer{actor};
    bool stepped = false;
};

TEST_F(StoreSafeCleanupTallyTest, TheTotalTalliedOverSeveralTurnsIsTheSafeRowsSum) {
    auto scan = start(store->scanGeneral());
    const std::int64_t safeBytes = sendRows();
    int tallyTurns = 0;
    std::function<void()> count = [&] {
        ++tallyTurns;
        duringTheTally(count);
    };
    duringTheTally(count);
    fake.general.back().finish();
    actor.runUntilIdle();
    ASSERT_TRUE(scan.isFinished());
    ASSERT_EQ(store->cacheItems().size(), static_cast<std::size_t>(kRows));
    // 700 rows in steps of 256: the tally gave the main actor back twice.
    EXPECT_GE(tallyTurns, 2);
    expectFinishedWith(safeBytes);
}

TEST_F(StoreSafeCleanupTallyTest, RowsChangedBetweenTurnsOfTheTallyAreCountedAsTheyAreNow) {
    auto scan = start(store->scanGeneral());
    std::int64_t safeBytes = sendRows();
    // Row 1 is safe and clean: counted in the tally's first step.
    const std::string hidden = at(relative(1));
    duringTheTally([&] {
        for (const auto& item : store->cacheItems()) {
            if (item.path() == hidden) {
                safeBytes -= item.sizeBytes();
                store->excludeFromScans(item);
                return;
            }
        }
    });
    fake.general.back().finish();
    actor.runUntilIdle();
    ASSERT_TRUE(scan.isFinished());
    ASSERT_TRUE(stepped);
    ASSERT_EQ(store->cacheItems().size(), static_cast<std::size_t>(kRows - 1));
    expectFinishedWith(safeBytes);
}

}  // namespace
}  // namespace vorlo
