/*
 * Drives the whole onboarding flow from welcome to exit, over a store with a scripted scan and a
 * deleter that moves sandbox folders. After the scan the flow reaches the results, and from there
 * either leaves for the app or stops at the full disk access step when access is missing. That
 * step is written to the defaults, so building a second flow over the same store and defaults
 * stands for a relaunch. Time is virtual: tests start work, let the actor run, and advance it past
 * the fade before looking at the completion count.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Screens/Onboarding/OnboardingFlowState.hpp"
#include "core/StorageOverview/DiskSummaryStore.hpp"
#include "core/Store/CleaningFixture.hpp"

namespace vorlo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Step = OnboardingStep;
using Exit = OnboardingFlowState::LookDeeperExit;

// A first run over a fixture home: the flow over a store whose scan streams
// the test answers, the real deleter moving folders into the sandbox Trash,
// and the root view's flag and fade as plain values.
class OnboardingFlowTest : public testing::CleaningFixture {
  protected:
    void SetUp() override {
        // The base sets up first, because the folders and git answers below belong to its sandbox.
        CleaningFixture::SetUp();
        appCache = folder("Library/Caches/com.example.App", 2);
        browserCache = folder("Library/Caches/com.google.Chrome", 1);
        npm = folder(".npm/_cacache", 3);
        answerGit({appCache, browserCache, npm}, GitWorktreeStatus::clean);
        rows.caches = {
            {cacheRow("Library/Caches/com.example.App"), 8192},
            {cacheRow("Library/Caches/com.google.Chrome", SafetyLevel::safe, "chrome"), 4096}};
        rows.tools = {tool("npm-cache", {npm})};
    }
    void TearDown() override {
        // The flow is built over the fixture's store, defaults and actor, so it goes first, before
        // the base takes them down.
        flow.reset();
        CleaningFixture::TearDown();
    }

    // Keeps an existing store, so a second call acts as a relaunch over the same store and
    // defaults. The new flow is constructed before the assignment destroys the old one, so both
    // exist for a moment. Tests that need their own store or stored keys set them up before
    // calling.
    OnboardingFlowState& makeFlow(bool reduceMotion = false) {
        if (!store) {
            makeStore();
        }
        OnboardingFlowState::RootBindings root;
        // The three callbacks are the flow's link to the root view: completions counts the times
        // onboarding was completed, and exiting mirrors the fade flag.
        root.completeOnboarding = [this] { ++completions; };
        root.isExitingToHome = [this] { return exiting; };
        root.setExitingToHome = [this](bool on) { exiting = on; };
        flow = std::make_unique<OnboardingFlowState>(*store, disk, *defaults, actor, root,
                                                     reduceMotion);
        return *flow;
    }

    // Welcome, then the first scan to its end: the results step.
    void runFirstScan() {
        // The order matters: getStarted enters the first scan step, appear asks for the scan, and
        // running the actor lets the request reach the fake, which can only then be answered. A
        // failed assert here leaves only this helper, not the calling test.
        flow->getStarted();
        ASSERT_EQ(flow->step(), Step::firstScan);
        flow->firstScan()->appear();
        actor.runUntilIdle();
        ASSERT_FALSE(fake.general.empty()) << "no scan was started";
        answerFullScan(rows);
        runUntil([&] { return flow->step() == Step::results; });
    }

    void cleanFromResults() {
        flow->startResultsCleanup();
        runUntil([&] { return flow->showsCleaningOverlay() && !store->isDeleting(); });
    }

    DiskSummaryStore disk{
        [] {
            return std::optional<VolumeCapacity>(VolumeCapacity{100, 50});
        },
        DiskSummaryStore::Environment{&actor, [](std::function<void()> work) { work(); }}};
    std::unique_ptr<OnboardingFlowState> flow;
    Rows rows;
    std::string appCache, browserCache, npm;
    int completions = 0;
    bool exiting = false;
};

TEST_F(OnboardingFlowTest, TheFirstScanRevealsItsFindingsAtAStepPaceAndTakesAtLeastTwoSeconds) {
    makeFlow();
    EXPECT_EQ(flow->step(), Step::welcome);
    EXPECT_TRUE(flow->showsFooter());
    EXPECT_EQ(flow->footerTopInset(), 16);
    flow->getStarted();
    auto* scan = flow->firstScan();
    ASSERT_NE(scan, nullptr);
    EXPECT_FALSE(flow->showsFooter());
    scan->appear();
    scan->appear();  // shown again without being rebuilt: still one scan
    actor.runUntilIdle();
    ASSERT_EQ(fake.general.size(), 1u);
    EXPECT_DOUBLE_EQ(scan->combinedProgress(), 0.2275) << "the busy floor";
    const auto began = actor.now();
    answerFullScan(rows);

    // Record when each row appears, in virtual time.
    std::vector<std::chrono::nanoseconds> revealedAt;
    std::optional<std::chrono::nanoseconds> resultsAt;
    // Moves in 10 ms steps, fine enough to catch each reveal separately, since they are 550 ms
    // apart. The 10 s bound ends the loop if the results never come.
    while (actor.now() - began < 10s && !resultsAt) {
        const auto before = flow->revealController().revealedItems().size();
        actor.advance(10ms);
        if (flow->step() == Step::results) {
            resultsAt = actor.now() - began;
        } else if (flow->revealController().revealedItems().size() > before) {
            revealedAt.push_back(actor.now() - began);
            EXPECT_EQ(scan->itemsFoundAccessibilityLabel(),
                      "Items found, " + std::to_string(before + 1));
        }
    }
    const auto& revealed = flow->revealController().revealedItems();
    ASSERT_EQ(revealed.size(), 3u) << "two App Caches folders and the npm cache";
    ASSERT_EQ(revealedAt.size(), 3u);
    EXPECT_EQ(revealedAt[1] - revealedAt[0], 550ms);
    EXPECT_EQ(revealedAt[2] - revealedAt[1], 550ms);
    // Ready one step after the last reveal, but never before 2 s.
    ASSERT_TRUE(resultsAt.has_value());
    // With a first reveal at 10 ms, the third comes at 1110 and the list is ready at 1660, so the
    // two-second minimum decides. The maximum keeps the check right if the reveals start later.
    EXPECT_EQ(*resultsAt, std::max<std::chrono::nanoseconds>(2000ms, revealedAt[2] + 550ms));
    EXPECT_EQ(flow->revealController().simulatedProgress(), 1.0);
    EXPECT_EQ(flow->firstScan(), nullptr);

    // The results step shows what a safe clean takes now.
    const auto results = flow->shownResults();
    using Kind = OnboardingResultsCategory::Kind;
    EXPECT_EQ(results.totalBytes, 8192 + 4096 + 4096);
    ASSERT_EQ(results.categories.size(), 3u);
    EXPECT_EQ(results.categories[0].kind, Kind::appCaches);
    EXPECT_EQ(results.categories[1].kind, Kind::devArtifacts) << "ties keep the kind order";
    EXPECT_EQ(results.categories[2].kind, Kind::browserCaches);
    EXPECT_EQ(flow->cleanNowTitle(), "Move 16 KB to Trash");
    EXPECT_EQ(flow->footerTopInset(), 64);
    EXPECT_EQ(flow->primaryButtonLeadingSymbol(), "trash");
}

TEST_F(OnboardingFlowTest, CleaningFromTheResultsTrashesRecordsAndExitsHomeAfterTheFade) {
    makeFlow();
    runFirstScan();
    flow->startResultsCleanup();
    EXPECT_TRUE(flow->isResultsCleaning());
    EXPECT_EQ(flow->primaryButtonTitle(), "Moving to Trash...");
    EXPECT_EQ(flow->primaryButtonLeadingSymbol(), "");
    EXPECT_FALSE(flow->isSecondaryButtonEnabled());
    // The snapshot is taken when the clean starts. The live figures follow what can still be
    // cleaned, so the comparison under the overlay needs this copy.
    const auto frozen = flow->resultsSnapshot();
    ASSERT_TRUE(frozen.has_value());
    flow->startResultsCleanup();  // a second press does nothing
    flow->exitToReviewPath();     // nor does the disabled secondary button
    EXPECT_EQ(flow->step(), Step::results);
    runUntil([&] { return flow->showsCleaningOverlay() && !store->isDeleting(); });

    EXPECT_EQ(trashed(), (std::set<std::string>{appCache, browserCache, npm}));
    EXPECT_FALSE(fs::exists(appCache));
    ASSERT_EQ(ledgerSessions().size(), 1u);
    EXPECT_EQ(flow->overlayDoneTitle(), "Done");
    EXPECT_EQ(flow->resultsSnapshot(), frozen) << "the figures stay frozen under the overlay";

    flow->completeResultsCleanupCelebration();
    EXPECT_TRUE(exiting);
    EXPECT_FALSE(flow->isResultsCleaning());
    // The exit lasts 450 ms: still pending after 449, complete one millisecond later, when the
    // exiting flag is cleared too.
    advance(449ms);
    EXPECT_EQ(completions, 0);
    advance(1ms);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(exiting);
    EXPECT_FALSE(store->interactiveSafeCleanupSession()) << "the outcome leaves with the flow";
    EXPECT_FALSE(defaults->boolForKey("onboarding.pendingDeeperScan"));
    EXPECT_FALSE(defaults->boolForKey("onboarding.pendingCelebration"));
}

TEST_F(OnboardingFlowTest, WithoutAccessTheCleanLeadsToTheAccessStepWhichSurvivesARelaunch) {
    fake.fullDiskAccess = false;
    makeFlow();
    runFirstScan();
    cleanFromResults();
    // The missing access shows already on the button: there is one more step, so it says Continue
    // rather than Done.
    EXPECT_EQ(flow->overlayDoneTitle(), "Continue");
    flow->completeResultsCleanupCelebration();
    EXPECT_EQ(flow->step(), Step::lookDeeper);
    EXPECT_TRUE(flow->didCleanBeforeLookDeeper());
    EXPECT_FALSE(flow->showsCleaningOverlay());
    EXPECT_FALSE(flow->showsFooter());
    EXPECT_EQ(completions, 0);

    // Quit and start again: straight back to the access step.
    makeFlow();
    // This flow is new, so its step, its exit and its cleaned flag come back from the stored keys.
    EXPECT_EQ(flow->step(), Step::lookDeeper);
    EXPECT_TRUE(flow->didCleanBeforeLookDeeper());
    EXPECT_EQ(flow->lookDeeperExit(), Exit::home);
    flow->exitAfterLookDeeper();
    advance(450ms);
    EXPECT_EQ(completions, 1);
    // Leaving the step removes its keys; otherwise the next launch would return here.
    EXPECT_FALSE(defaults->boolForKey("onboarding.pendingDeeperScan"));
    EXPECT_FALSE(defaults->object("onboarding.lookDeeperExit"));
    EXPECT_FALSE(defaults->object("onboarding.didCleanBeforeLookDeeper"));
    EXPECT_NE(store->selectedTab(), VorloStore::Tab::appCaches);
}

TEST_F(OnboardingFlowTest, ReviewingFirstWithoutAccessEndsOnAppCachesWithEveryRowAfterARelaunch) {
    fake.fullDiskAccess = false;
    makeFlow();
    runFirstScan();
    flow->exitToReviewPath();
    EXPECT_EQ(flow->step(), Step::lookDeeper);
    EXPECT_FALSE(flow->didCleanBeforeLookDeeper());
    EXPECT_EQ(defaults->stringForKey("onboarding.lookDeeperExit"), std::string("review"));

    makeFlow();
    EXPECT_EQ(flow->step(), Step::lookDeeper);
    EXPECT_EQ(flow->lookDeeperExit(), Exit::review);
    flow->exitAfterLookDeeper();
    EXPECT_EQ(store->selectedTab(), VorloStore::Tab::appCaches);
    // The list opens unfiltered, so each row can be reviewed, not just those a stored filter would
    // show.
    EXPECT_EQ(defaults->stringForKey("filter.appCaches"), std::string("all"));
    EXPECT_TRUE(defaults->boolForKey("onboarding.pendingCelebration"));
    EXPECT_TRUE(exiting);
    advance(450ms);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(fs::exists(appCache)) << "nothing was cleaned";
}

TEST_F(OnboardingFlowTest, ReviewingFirstWithAccessExitsAtOnce) {
    makeFlow();
    runFirstScan();
    flow->exitToReviewPath();
    EXPECT_EQ(store->selectedTab(), VorloStore::Tab::appCaches);
    EXPECT_TRUE(defaults->boolForKey("onboarding.pendingCelebration"));
    EXPECT_FALSE(defaults->boolForKey("onboarding.pendingDeeperScan"));
    advance(450ms);
    EXPECT_EQ(completions, 1);
}

TEST_F(OnboardingFlowTest, NothingToCleanContinuesHomeOrToTheAccessStep) {
    for (bool access : {true, false}) {
        SCOPED_TRACE(access);
        // The old flow goes before makeStore replaces the store under it. makeFlow alone would
        // keep the store of the previous pass, along with its scanned rows.
        flow.reset();
        fake.fullDiskAccess = access;
        makeStore();
        rows = {};
        completions = 0;
        // A leftover key would make the next flow open on the access step, and the first scan
        // could not be run.
        defaults->removeObject("onboarding.pendingDeeperScan");
        makeFlow(/*reduceMotion=*/true);
        runFirstScan();
        EXPECT_EQ(flow->cleanNowTitle(), "Continue");
        flow->startResultsCleanup();
        if (access) {
            EXPECT_EQ(completions, 1) << "under Reduce Motion the exit is immediate";
            EXPECT_FALSE(exiting);
        } else {
            EXPECT_EQ(completions, 0);
            EXPECT_EQ(flow->step(), Step::lookDeeper);
            EXPECT_EQ(flow->lookDeeperExit(), Exit::home);
            EXPECT_FALSE(flow->didCleanBeforeLookDeeper());
        }
    }
}

TEST_F(OnboardingFlowTest, AnUnknownStoredExitReadsAsHome) {
    makeStore();
    // Written before the flow is built, since that is when the stored step is read.
    defaults->setBool("onboarding.pendingDeeperScan", true);
    defaults->setString("onboarding.lookDeeperExit", "sideways");
    defaults->setBool("onboarding.didCleanBeforeLookDeeper", true);
    makeFlow();
    EXPECT_EQ(flow->step(), Step::lookDeeper);
    EXPECT_EQ(flow->lookDeeperExit(), Exit::home);
    EXPECT_TRUE(flow->didCleanBeforeLookDeeper());
}

TEST_F(OnboardingFlowTest, ARefusedOrFailedCleanReturnsToTheResultsWithButtonsEnabled) {
    makeFlow();
    runFirstScan();
    // Another interactive clean holds the store: refused.
    ASSERT_TRUE(
        store->beginInteractiveSafeCleanup(store->manualSafeCleanupCandidates(true), false, false));
    // The session opened above is still held, so this clean is turned away and must leave neither
    // the busy state nor a frozen snapshot behind.
    flow->startResultsCleanup();
    EXPECT_FALSE(flow->isResultsCleaning());
    EXPECT_FALSE(flow->resultsSnapshot());
    // Releases the store, so that the next attempt fails in the deleter and not for the same
    // reason as the first.
    store->cancelInteractiveSafeCleanup();

    // The deleter breaks down: the store's error stands, the overlay never shows.
    throwOnMove = true;
    flow->startResultsCleanup();
    // Waits for the busy state, not for the overlay, which does not appear on this path.
    runUntil([&] { return !flow->isResultsCleaning(); });
    EXPECT_TRUE(store->errorMessage().has_value());
    EXPECT_FALSE(flow->showsCleaningOverlay());
    EXPECT_FALSE(flow->resultsSnapshot());
    EXPECT_TRUE(flow->isSecondaryButtonEnabled());
    EXPECT_EQ(flow->step(), Step::results);
    EXPECT_TRUE(fs::exists(appCache));
    EXPECT_EQ(completions, 0);
}

TEST_F(OnboardingFlowTest, UnderReduceMotionTheDoneButtonCompletesTheExitAtOnce) {
    makeFlow(/*reduceMotion=*/true);
    EXPECT_FALSE(flow->animatesStepChanges());
    runFirstScan();
    cleanFromResults();
    flow->completeResultsCleanupCelebration();
    // No advance comes before this: without the fade, completion happens inside the call itself.
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(exiting);
    EXPECT_FALSE(store->interactiveSafeCleanupSession());
}

TEST_F(OnboardingFlowTest, QuittingBeforeTheAccessStepLeavesNothingBehind) {
    makeFlow();
    runFirstScan();
    makeFlow();
    // Only the access step is stored, so a flow rebuilt from the results starts over at welcome.
    EXPECT_EQ(flow->step(), Step::welcome);
    EXPECT_FALSE(defaults->boolForKey("onboarding.pendingDeeperScan"));
    EXPECT_FALSE(defaults->object("onboarding.lookDeeperExit"));
    EXPECT_EQ(completions, 0);
}

}  // namespace
}  // namespace vorlo
