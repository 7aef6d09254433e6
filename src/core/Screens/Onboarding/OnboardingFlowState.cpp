/*
 * Moves the first run from step to step and decides, mostly by Full Disk Access and Reduce Motion,
 * how it ends. Step changes go through advance(), which also creates and retires the first-scan
 * object. A clean freezes the figures, opens a store session, runs as a task and then waits for
 * completeResultsCleanupCelebration(). Exits meet in completeExitToHome(), either directly or
 * after the fade timer. The user defaults carry the Full Disk Access step over a relaunch until
 * exitAfterLookDeeper() clears it.
 */
#include "core/Screens/Onboarding/OnboardingFlowState.hpp"

#include "core/StorageOverview/DiskSummaryStore.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {

namespace {

// This flag decides whether the next two keys are read at all when the flow is built.
constexpr const char* pendingDeeperScanKey = "onboarding.pendingDeeperScan";
constexpr const char* lookDeeperExitKey = "onboarding.lookDeeperExit";
constexpr const char* didCleanBeforeLookDeeperKey = "onboarding.didCleanBeforeLookDeeper";
constexpr const char* pendingCelebrationKey = "onboarding.pendingCelebration";
constexpr const char* appCachesFilterKey = "filter.appCaches";

// These strings are stored, and the constructor compares against "review"; any other value is read
// back as home.
const char* rawValue(OnboardingFlowState::LookDeeperExit exit) {
    return exit == OnboardingFlowState::LookDeeperExit::review ? "review" : "home";
}

}  // namespace

OnboardingFlowState::OnboardingFlowState(VorloStore& store, DiskSummaryStore& diskStore,
                                         UserDefaults& defaults, MainActor& actor,
                                         RootBindings root, bool reduceMotion)
    : store_(store),
      diskStore_(diskStore),
      defaults_(defaults),
      actor_(actor),
      root_(std::move(root)),
      reduceMotion_(reduceMotion),
      revealController_(actor) {
    // A relaunch skips the welcome and restores the two values that the step had when it was
    // entered.
    if (defaults_.boolForKey(pendingDeeperScanKey)) {
        step_ = OnboardingStep::lookDeeper;
        lookDeeperExit_ = defaults_.stringForKey(lookDeeperExitKey) == std::string("review")
                              ? LookDeeperExit::review
                              : LookDeeperExit::home;
        didCleanBeforeLookDeeper_ = defaults_.boolForKey(didCleanBeforeLookDeeperKey);
    }
    revealController_.setOnChange([this] { changed(); });
}

OnboardingFlowState::~OnboardingFlowState() {
    exitTimer_.cancel();
    // The callback captures this flow, so it is detached before the members go.
    revealController_.setOnChange({});
    revealController_.cancel();
}

void OnboardingFlowState::changed() {
    if (onChange_) {
        onChange_();
    }
}

OnboardingResultsSnapshot OnboardingFlowState::shownResults() const {
    return resultsSnapshot_ ? *resultsSnapshot_ : OnboardingResults::currentSnapshot(store_);
}

bool OnboardingFlowState::showsFooter() const {
    return step_ == OnboardingStep::welcome || step_ == OnboardingStep::results;
}

double OnboardingFlowState::footerTopInset() const {
    return step_ == OnboardingStep::results ? 64 : 16;
}

// With no candidates the total is 0 and the title is "Continue", since startResultsCleanup() then
// moves on without a clean.
std::string OnboardingFlowState::cleanNowTitle() const {
    const auto total = shownResults().totalBytes;
    return total > 0 ? "Move " + formatBytes(total) + " to Trash" : "Continue";
}

std::string OnboardingFlowState::primaryButtonTitle() const {
    return isResultsCleaning_ ? "Moving to Trash..." : cleanNowTitle();
}

std::string OnboardingFlowState::primaryButtonLeadingSymbol() const {
    return isResultsCleaning_ ? "" : "trash";
}

bool OnboardingFlowState::showsCleaningOverlay() const {
    return store_.interactiveSafeCleanupSession() != nullptr;
}

// Tests the same access state as completeResultsCleanupCelebration(), so the title fits where the
// button leads.
std::string OnboardingFlowState::overlayDoneTitle() const {
    return store_.hasFullDiskAccess() ? "Done" : "Continue";
}

// Set lookDeeperExit_ and didCleanBeforeLookDeeper_ before advancing to the Full Disk Access step:
// they are stored here as they stand.
void OnboardingFlowState::advance(OnboardingStep to) {
    if (to == OnboardingStep::lookDeeper) {
        rememberLookDeeperForRelaunch();
    }
    if (step_ == OnboardingStep::firstScan && firstScan_) {
        firstScan_->disappear();
    }
    step_ = to;
    // Each step is a new view: the first scan starts afresh when entered. The
    // old one may be calling in right now (its completion is this advance),
    // so it goes on the next turn.
    if (firstScan_) {
        // The move leaves firstScan_ empty at once, while the shared pointer keeps the object
        // alive inside a copyable callback until that has run.
        std::shared_ptr<OnboardingFirstScanState> retired(std::move(firstScan_));
        actor_.post([retired] {});
    }
    if (to == OnboardingStep::firstScan) {
        firstScan_ = std::make_unique<OnboardingFirstScanState>(
            store_, revealController_, actor_, tasks_,
            [this] { advance(OnboardingStep::results); });
    }
    changed();
}

// With nothing to clean, the flow ends if access is granted and otherwise goes to the Full Disk
// Access step. Otherwise the clean starts, and a second call during it does nothing.
void OnboardingFlowState::startResultsCleanup() {
    if (isResultsCleaning_) {
        return;
    }
    auto candidates = store_.manualSafeCleanupCandidates(true);
    if (candidates.empty()) {
        if (store_.hasFullDiskAccess()) {
            finishOnboarding();
        } else {
            lookDeeperExit_ = LookDeeperExit::home;
            advance(OnboardingStep::lookDeeper);
        }
        return;
    }
    // Frozen before anything moves: the live candidates can change during the clean, and
    // shownResults() would follow them.
    resultsSnapshot_ = OnboardingResults::snapshot(store_, candidates);
    isResultsCleaning_ = true;
    // The session is opened before the task is spawned, because the task asks the store for the
    // session's progress buffer. If it is refused, the flag and the snapshot are rolled back and
    // the footer returns to live figures.
    if (!store_.beginInteractiveSafeCleanup(candidates, reduceMotion_, false)) {
        isResultsCleaning_ = false;
        resultsSnapshot_.reset();
        changed();
        return;
    }
    changed();
    tasks_.spawn(runResultsCleanup(std::move(candidates)));
}

// Takes the list by value so that the coroutine owns it across the wait.
MainTask<void> OnboardingFlowState::runResultsCleanup(std::vector<DeletionCandidate> candidates) {
    auto summary = co_await store_.performManualSafeCleanNow(
        std::move(candidates), store_.interactiveSafeCleanupProgressBuffer());
    // A failure returns the step to its state before the clean. On success isResultsCleaning_
    // stays true, which keeps the secondary button disabled until the celebration is completed.
    if (store_.errorMessage()) {
        isResultsCleaning_ = false;
        resultsSnapshot_.reset();
        store_.cancelInteractiveSafeCleanup();
    } else {
        store_.completeInteractiveSafeCleanup(summary);
    }
    changed();
}

// Without access the flow goes on to the Full Disk Access step; with it, the flow ends at once
// under Reduce Motion or with a fade.
void OnboardingFlowState::completeResultsCleanupCelebration() {
    isResultsCleaning_ = false;
    if (!store_.hasFullDiskAccess()) {
        lookDeeperExit_ = LookDeeperExit::home;
        // Must precede advance(), which stores this value for a relaunch.
        didCleanBeforeLookDeeper_ = true;
        clearCleanupPresentationState();
        store_.cancelInteractiveSafeCleanup();
        advance(OnboardingStep::lookDeeper);
        return;
    }
    if (reduceMotion_) {
        store_.cancelInteractiveSafeCleanup();
        finishOnboardingImmediately();
        return;
    }
    // The overlay and the flow fade out together; the store's outcome is
    // dismissed when the exit completes.
    clearCleanupPresentationState();
    root_.setExitingToHome(true);
    completeExitToHomeAfterDismissal();
    changed();
}

// With access already granted there is nothing to ask for, so the exit work of the Full Disk
// Access step runs directly.
void OnboardingFlowState::exitToReviewPath() {
    if (isResultsCleaning_) {
        return;  // the button is disabled meanwhile
    }
    lookDeeperExit_ = LookDeeperExit::review;
    if (store_.hasFullDiskAccess()) {
        exitAfterLookDeeper();
    } else {
        advance(OnboardingStep::lookDeeper);
    }
}

void OnboardingFlowState::rememberLookDeeperForRelaunch() {
    defaults_.setString(lookDeeperExitKey, rawValue(lookDeeperExit_));
    defaults_.setBool(didCleanBeforeLookDeeperKey, didCleanBeforeLookDeeper_);
    // The flag the constructor tests is set after the two values it guards.
    setPendingDeeperScan(true);
}

// Clears the relaunch settings first, so that a later launch does not return to this step.
void OnboardingFlowState::exitAfterLookDeeper() {
    setPendingDeeperScan(false);
    defaults_.removeObject(lookDeeperExitKey);
    defaults_.removeObject(didCleanBeforeLookDeeperKey);
    if (lookDeeperExit_ == LookDeeperExit::review) {
        setPendingCelebration(true);
        defaults_.setString(appCachesFilterKey, "all");
        store_.setSelectedTab(VorloStore::Tab::appCaches);
        // Not finishOnboarding(), which would clear the pending celebration just set above.
        beginExitToHome();
    } else {
        finishOnboarding();
    }
}

void OnboardingFlowState::finishOnboarding() {
    clearCleanupPresentationState();
    beginExitToHome();
}

void OnboardingFlowState::finishOnboardingImmediately() {
    clearCleanupPresentationState();
    completeExitToHome();
}

void OnboardingFlowState::beginExitToHome() {
    if (reduceMotion_) {
        completeExitToHome();
        return;
    }
    // Must be true before the timer fires, as its callback does nothing otherwise.
    root_.setExitingToHome(true);
    completeExitToHomeAfterDismissal();
    changed();
}

void OnboardingFlowState::completeExitToHomeAfterDismissal() {
    // A repeated exit restarts the fade time instead of leaving two timers running.
    exitTimer_.cancel();
    exitTimer_ = actor_.postAfter(exitFadeDuration, [this] {
        // An exit completed meanwhile is not completed twice.
        if (root_.isExitingToHome()) {
            completeExitToHome();
        }
    });
}

void OnboardingFlowState::completeExitToHome() {
    store_.cancelInteractiveSafeCleanup();
    // Completing hands the window back to the root view, which may let this
    // flow go; nothing of it is touched afterwards but the fade flag and the
    // disk figures, which belong to the root and the app.
    auto root = root_;
    // Binds to the disk store itself, not to the member, so it stays valid if the flow is
    // destroyed.
    auto& disk = diskStore_;
    root.completeOnboarding();
    root.setExitingToHome(false);
    disk.refresh(false);
}

// Run before a normal finish and before leaving a completed clean, so that no old celebration or
// deletion report carries over.
void OnboardingFlowState::clearCleanupPresentationState() {
    setPendingCelebration(false);
    store_.dismissOnboardingCelebration();
    store_.clearLastDeletionReport();
}

void OnboardingFlowState::setPendingCelebration(bool on) {
    defaults_.setBool(pendingCelebrationKey, on);
}

void OnboardingFlowState::setPendingDeeperScan(bool on) {
    defaults_.setBool(pendingDeeperScanKey, on);
}

}  // namespace vorlo
