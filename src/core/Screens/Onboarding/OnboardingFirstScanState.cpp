/*
 * Starts the scan, a minimum timer and the reveal loop together, then joins them through two flags
 * so that the completion waits for the slowest. The scan task marks the shared reveal controller
 * when it is done, and the controller calls back once nothing is left to show. The scope and the
 * controller are only borrowed, so the scan can outlive this object.
 */
#include "core/Screens/Onboarding/OnboardingFirstScanState.hpp"

#include <algorithm>

#include "core/Screens/Onboarding/OnboardingResults.hpp"
#include "core/Store/VorloStore.hpp"

namespace vorlo {

OnboardingFirstScanState::OnboardingFirstScanState(VorloStore& store,
                                                   OnboardingScanRevealController& revealController,
                                                   MainActor& actor, TaskScope& tasks,
                                                   std::function<void()> onScanComplete)
    : store_(store),
      revealController_(revealController),
      actor_(actor),
      tasks_(tasks),
      onScanComplete_(std::move(onScanComplete)) {}

OnboardingFirstScanState::~OnboardingFirstScanState() {
    *alive_ = false;
    // The timer's callback captures this object, so it must not fire after it is gone.
    minimumTimer_.cancel();
}

bool OnboardingFirstScanState::storeIsBusy() const {
    return store_.isScanningAll() || store_.isEnrichingGeneral() || store_.isEnrichingDeveloper();
}

// At p = 0.5 this gives 0.5525 while busy and 0.675 when idle. While busy, p itself wins above
// 0.65.
double OnboardingFirstScanState::combinedProgress() const {
    const double p = revealController_.simulatedProgress();
    const double floor = storeIsBusy() ? 0.2275 : 0.35;
    return std::min(1.0, std::max(p, 0.65 * p + floor));
}

std::string OnboardingFirstScanState::itemsFoundAccessibilityLabel() const {
    return "Items found, " + std::to_string(revealController_.revealedItems().size());
}

// Static, with the flag held by value, so the coroutine touches no member after the wait.
MainTask<void> OnboardingFirstScanState::runScan(VorloStore& store,
                                                 OnboardingScanRevealController& revealController,
                                                 std::shared_ptr<bool> alive) {
    co_await store.scanAll();
    // The controller belongs to the flow; once this step is gone nobody
    // waits for the mark.
    if (*alive) {
        revealController.markSourceScanFinished();
    }
}

void OnboardingFirstScanState::appear() {
    if (scanStarted_) {
        return;
    }
    scanStarted_ = true;
    minimumTimer_ = actor_.postAfter(minimumDuration, [this] {
        minimumElapsed_ = true;
        if (readyPending_) {
            readyPending_ = false;
            onScanComplete_();
        }
    });
    tasks_.spawn(runScan(store_, revealController_, alive_));
    // The busy flags count besides the scan mark, so enrichment still running holds the results
    // back.
    revealController_.startReveal(
        [this] { return OnboardingResults::scanFindings(store_, findingsLimit); },
        [this] { return revealController_.sourceScanFinished() && !storeIsBusy(); },
        [this] { finishOnboardingScan(); });
}

void OnboardingFirstScanState::disappear() {
    revealController_.cancel();
}

// A reveal that ends at 1.4 s leaves the call to the timer at 2 s; one that ends at 3 s completes
// here.
void OnboardingFirstScanState::finishOnboardingScan() {
    if (minimumElapsed_) {
        onScanComplete_();
    } else {
        readyPending_ = true;
    }
}

}  // namespace vorlo
