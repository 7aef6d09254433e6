/*
 * Sends clean and scan requests through a router over a fixture store, then checks the outcome
 * along with what the store did. A scan completes only when a test answers it: finish() is used
 * where no new scan is expected, finishAnswering() where one has to be served. The time is an
 * argument of cleanSafeJunk(), so a test can place a request on either side of the one-hour limit.
 * The final test needs no store and checks only the sentences made from outcomes.
 */
#include <gtest/gtest.h>

#include "core/EntryPoints/IntentRouter.hpp"
#include "core/Store/CleaningFixture.hpp"
#include "core/Utilities/ByteFormatter.hpp"

namespace vorlo {
namespace {

using namespace std::chrono_literals;
using testing::CleaningFixture;
using CleanKind = IntentRouter::CleanOutcome::Kind;
using ScanKind = IntentRouter::ScanOutcome::Kind;

// A store whose last full scan found a safe App Caches folder and a safe tool
// folder beside a "Check First" one, and a router over it.
class IntentRouterCleanTest : public CleaningFixture {
  protected:
    // The order counts: the folders must exist before their git status is answered, and the router
    // comes last because it is built from *store.
    void SetUp() override {
        CleaningFixture::SetUp();
        safeCache = folder("Library/Caches/com.example.Safe", 2);
        unsureCache = folder("Library/Caches/com.example.Unsure");
        npm = folder(".npm/_cacache");
        answerGit({safeCache, unsureCache, npm}, GitWorktreeStatus::clean);
        // These rows stay in the fixture until scanRows() or finishAnswering() hands them to a
        // scan, so a test can still edit them first.
        rows.caches = {{cacheRow("Library/Caches/com.example.Safe"), 8192},
                       {cacheRow("Library/Caches/com.example.Unsure", SafetyLevel::medium), 4096}};
        rows.tools = {tool("npm-cache", {npm})};
        makeStore();
        router = std::make_unique<IntentRouter>(*store, effects());
    }

    IntentRouter::Effects effects() {
        IntentRouter::Effects effects;
        effects.reveal = [this] { ++reveals; };
        // Reads the flag at call time, so a test can change it after the router has been built.
        effects.onboardingDone = [this] { return onboardingDone; };
        effects.showRefusal = [this](const Refusal& refusal) { refusals.push_back(refusal); };
        return effects;
    }

    // Runs a router operation while answering every full scan it starts.
    // Runs a router operation while answering every full scan opened after
    // the first `answered` ones.
    template <class T>
    T finishAnswering(MainTask<T> task, std::size_t answered) {
        // The spawned task writes its result through a pointer to this local, so the function must
        // not return before the value is there.
        std::optional<T> out;
        scope->spawn(capture(std::move(task), &out));
        runUntil([&] {
            // Raising `answered` to the current size keeps a scan from being answered twice. Given
            // 1, a second scan makes 2 > 1, is answered, and the condition stays false until a
            // third one opens.
            if (fake.general.size() > answered) {
                answered = fake.general.size();
                answerFullScan(rows);
            }
            return out.has_value();
        });
        return *out;
    }

    // Dereferences an optional, so it may be called only after a scan has completed, for instance
    // after scanRows().
    std::chrono::system_clock::time_point scannedAt() const {
        return *store->lastScanCompletedAt();
    }

    Rows rows;
    std::string safeCache, unsureCache, npm;
    std::unique_ptr<IntentRouter> router;
    bool onboardingDone = true;
    int reveals = 0;
    std::vector<Refusal> refusals;
};

TEST_F(IntentRouterCleanTest, BeforeOnboardingEveryRequestOnlyBringsTheWindowForward) {
    onboardingDone = false;
    // A clean would switch to the overview and an uninstall request to the uninstaller, so finding
    // this third tab still selected shows that neither navigated.
    store->setSelectedTab(VorloStore::Tab::largeFiles);
    const auto scans = fake.general.size();

    EXPECT_EQ(finish(router->cleanSafeJunk(false, wallClock)).kind, CleanKind::needsOnboarding);
    EXPECT_EQ(finish(router->scanMac()).kind, ScanKind::needsOnboarding);
    auto show = start(router->showUninstaller(at("Applications/A.app"), "A"));

    EXPECT_EQ(reveals, 3);
    EXPECT_EQ(store->selectedTab(), VorloStore::Tab::largeFiles);
    EXPECT_TRUE(store->uninstall().selectedAppIDs.empty());
    EXPECT_EQ(fake.general.size(), scans);
    EXPECT_TRUE(refusals.empty());
    EXPECT_EQ(IntentRouter::CleanOutcome{CleanKind::needsOnboarding}.dialog(),
              "Finish setting up Glimbrook first.");
}

TEST_F(IntentRouterCleanTest, ResultsAnHourOldCleanAtOnceIntoTheTrashAndTheLedger) {
    scanRows(rows);
    const auto scans = fake.general.size();
    // Read before the clean, because it is compared with the amount that was moved.
    const auto safeTotal = store->safeRecoverableBytes();
    // With a total of zero the comparisons below would prove nothing.
    ASSERT_GT(safeTotal, 0);
    store->setSelectedTab(VorloStore::Tab::largeFiles);

    // An age of exactly 3600 s still counts as fresh, while 3601 s in the next test leads to a new
    // scan.
    const auto outcome = finish(router->cleanSafeJunk(true, scannedAt() + 3600s));

    EXPECT_EQ(fake.general.size(), scans) << "fresh results are not scanned again";
    EXPECT_EQ(outcome.kind, CleanKind::cleaned);
    EXPECT_EQ(outcome.movedBytes, safeTotal);
    EXPECT_EQ(outcome.failedCount, 0);
    EXPECT_EQ(outcome.dialog(), "Moved " + formatBytes(safeTotal) + " of junk to the Trash.");
    EXPECT_EQ(store->selectedTab(), VorloStore::Tab::overview);
    EXPECT_EQ(reveals, 1);
    const auto trashed = trashedPaths();
    EXPECT_TRUE(trashed.contains(safeCache));
    EXPECT_TRUE(trashed.contains(npm));
    EXPECT_FALSE(trashed.contains(unsureCache));
    EXPECT_FALSE(ledgerSessions().empty());
}

TEST_F(IntentRouterCleanTest, ResultsOlderThanAnHourAreScannedAgainFirst) {
    scanRows(rows);
    const auto scans = fake.general.size();

    // `scans` covers the scans already answered, so just the one the router opens gets the rows.
    const auto outcome = finishAnswering(router->cleanSafeJunk(false, scannedAt() + 3601s), scans);

    EXPECT_EQ(fake.general.size(), scans + 1);
    EXPECT_EQ(outcome.kind, CleanKind::cleaned);
    EXPECT_TRUE(trashedPaths().contains(safeCache));
}

TEST_F(IntentRouterCleanTest, ACacheScanUnderWayIsAwaitedAndNoOtherIsQueued) {
    const auto before = fake.general.size();
    store->requestScan({ScanStep::cachesAndDevTools});
    actor.runUntilIdle();
    ASSERT_TRUE(store->isScanningAll() || store->isScanQueued(ScanStep::cachesAndDevTools));
    const auto scans = fake.general.size();

    // Passes the count from before the scan was requested. With `scans` instead, the scan already
    // under way would count as answered, and the router would go on waiting for it.
    const auto outcome = finishAnswering(router->cleanSafeJunk(false, wallClock), before);

    EXPECT_EQ(fake.general.size(), scans) << "the running scan served the request";
    EXPECT_EQ(outcome.kind, CleanKind::cleaned);
}

TEST_F(IntentRouterCleanTest, NothingSafeToCleanEndsWithoutCleaning) {
    // The tool row has to go as well, since it is safe to clean. The medium row remains, so the
    // scan did find something, and the answer is nothingToClean and not scanIncomplete.
    rows.caches = {{cacheRow("Library/Caches/com.example.Unsure", SafetyLevel::medium), 4096}};
    rows.tools.clear();
    scanRows(rows);
    auto outcome = finish(router->cleanSafeJunk(false, scannedAt()));
    EXPECT_EQ(outcome.kind, CleanKind::nothingToClean);
    EXPECT_EQ(outcome.dialog(), "No junk to clean right now.");
    EXPECT_TRUE(trashed().empty());
}

// A cache scan that found no rows at all did not get through: neither request
// may answer that there is nothing to clean.
TEST_F(IntentRouterCleanTest, AScanThatFoundNoRowsAtAllAnswersThatItStopped) {
    rows.caches.clear();
    rows.tools.clear();
    scanRows(rows);
    ASSERT_TRUE(store->hasSessionResults(ScanStep::cachesAndDevTools))
        << "the store's own queue still counts the step as run this session";
    const auto scans = fake.general.size();

    // The results have an age of zero here, so only their emptiness can cause the new scan. That
    // scan is answered with empty rows again, which gives scanIncomplete.
    const auto clean = finishAnswering(router->cleanSafeJunk(false, scannedAt()), scans);
    EXPECT_EQ(clean.kind, CleanKind::scanIncomplete);
    EXPECT_EQ(clean.dialog(), "The scan stopped before it finished, so nothing was cleaned.");
    EXPECT_EQ(fake.general.size(), scans + 1) << "empty results are not fresh: scanned again";

    // The count is read again because the clean request has opened one more scan.
    const auto scan = finishAnswering(router->scanMac(), fake.general.size());
    EXPECT_EQ(scan.kind, ScanKind::scanIncomplete);
}

TEST_F(IntentRouterCleanTest, WhileACleanRunsNeitherACleanNorAScanStarts) {
    scanRows(rows);
    // Keeps the move to the Trash from finishing, so the store stays in its deleting state while
    // both requests are made.
    holdTrash = true;
    auto running = store->cleanSafeItemsFromOverview(false);
    ASSERT_TRUE(running);
    // The clean gets going asynchronously; a request sent before this point could still find the
    // store idle.
    runUntil([&] { return store->isDeleting(); });
    const auto scans = fake.general.size();

    EXPECT_EQ(finish(router->cleanSafeJunk(false, scannedAt())).kind, CleanKind::alreadyCleaning);
    const auto scan = finish(router->scanMac());
    EXPECT_EQ(scan.kind, ScanKind::cleaning);
    EXPECT_EQ(scan.dialog(), "Glimbrook is cleaning right now. Scan again when it's done.");
    EXPECT_EQ(fake.general.size(), scans) << "no scan is queued while deleting";
    // Lets the held clean run to its end, so that it is not still going when the fixture is torn
    // down.
    holdTrash = false;
    runUntil([&] { return !store->isDeleting(); });
}

// Nothing has been scanned before this request. By the time it ends, the large files step may be
// waiting, active or already asked for, so the last check accepts any of the three.
TEST_F(IntentRouterCleanTest, ScanningRunsScanEverythingAndAnswersTheSafeTotal) {
    const auto outcome = finishAnswering(router->scanMac(), fake.general.size());

    EXPECT_EQ(outcome.kind, ScanKind::found);
    EXPECT_EQ(outcome.safeBytes, store->safeRecoverableBytes());
    EXPECT_EQ(outcome.dialog(),
              "Found " + formatBytes(outcome.safeBytes) + " of junk that's safe to clean.");
    // "Scan Everything" also queued the other categories.
    EXPECT_TRUE(store->isScanQueued(ScanStep::largeFiles) ||
                store->scanQueue().active == ScanStep::largeFiles || !fake.largeFiles.empty());
}

TEST_F(IntentRouterCleanTest, ScanningWhileAnotherCategoryRunsJoinsTheRunningQueue) {
    store->requestScan({ScanStep::largeFiles});
    actor.runUntilIdle();
    ASSERT_TRUE(store->scanQueue().isRunningCategoryScan());

    std::optional<IntentRouter::ScanOutcome> out;
    // Spawned and not finished, because the large files scan is not answered here and the request
    // cannot complete while the cache step waits behind it.
    scope->spawn(capture(router->scanMac(), &out));
    actor.runUntilIdle();
    EXPECT_TRUE(store->isScanQueued(ScanStep::cachesAndDevTools) ||
                store->scanQueue().active == ScanStep::cachesAndDevTools);
    // Not a new "Scan Everything": the apps are not asked for.
    EXPECT_FALSE(store->isScanQueued(ScanStep::apps));
    EXPECT_FALSE(out) << "only the cache step is awaited, and it has not run yet";
}

TEST(IntentRouterOutcomeTest, TheSpokenAnswersFollowTheOutcome) {
    using Clean = IntentRouter::CleanOutcome;
    const std::int64_t twoGB = 2'000'000'000;
    const std::string moved = "Moved " + formatBytes(twoGB) + " of junk to the Trash.";
    // The values are kind, moved bytes and failed count. One failure gives "1 item", three give "3
    // items", and zero bytes with four failures drops the "Moved" sentence for one that says the
    // move failed.
    const struct {
        Clean outcome;
        std::string dialog;
    } cases[] = {
        {{CleanKind::cleaned, twoGB, 0}, moved},
        {{CleanKind::cleaned, twoGB, 1}, moved + " 1 item couldn't be moved."},
        {{CleanKind::cleaned, twoGB, 3}, moved + " 3 items couldn't be moved."},
        {{CleanKind::cleaned, 0, 4},
         "Glimbrook couldn't move the junk to the Trash. Open Glimbrook to see why."},
        {{CleanKind::alreadyCleaning}, "Glimbrook is already cleaning."},
        {{CleanKind::scanIncomplete},
         "The scan stopped before it finished, so nothing was cleaned."},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(item.outcome.dialog(), item.dialog);
    }

    // Only the size is bold, and only in answers that report one.
    const auto styled = Clean{CleanKind::cleaned, twoGB, 1}.styledAnswer();
    // Refers to the second row of the table by index, so a row inserted above it would break this
    // check.
    EXPECT_EQ(styled.text, cases[1].dialog);
    ASSERT_TRUE(styled.bold);
    // The bold part is an offset and a length into the text. "Moved " takes six characters, so the
    // size starts at offset 6.
    EXPECT_EQ(styled.text.substr(styled.bold->offset, styled.bold->length), formatBytes(twoGB));
    // A finished scan that found zero safe bytes reads as nothing to clean, not as "Found" with a
    // zero size.
    const auto none = IntentRouter::ScanOutcome{ScanKind::found, 0}.styledAnswer();
    EXPECT_EQ(none.text, "No junk to clean right now.");
    EXPECT_FALSE(none.bold);
    EXPECT_FALSE(Clean({CleanKind::cleaned, 0, 2}).styledAnswer().bold);
}

}  // namespace
}  // namespace vorlo
