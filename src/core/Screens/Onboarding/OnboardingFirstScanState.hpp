#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "core/Screens/Onboarding/OnboardingScanRevealController.hpp"
#include "core/Utilities/MainTask.hpp"
#include "platform/MainActor/MainActor.hpp"

namespace vorlo {

class VorloStore;

// The first-scan step: runs the store's first full scan once, feeds the
// reveal controller with the first twelve safe-clean findings at every pass,
// and calls its completion once the scan is over, everything has been
// revealed and at least 2 s have passed since the scan began.
class OnboardingFirstScanState {
  public:
    static constexpr std::chrono::milliseconds minimumDuration{2000};
    static constexpr std::size_t findingsLimit = 12;

    // The scan task is started in `tasks`, which must outlive the scan (the
    // flow's scope: leaving the step does not stop the scan).
    OnboardingFirstScanState(VorloStore& store, OnboardingScanRevealController& revealController,
                             MainActor& actor, TaskScope& tasks,
                             std::function<void()> onScanComplete);
    ~OnboardingFirstScanState();
    OnboardingFirstScanState(const OnboardingFirstScanState&) = delete;
    OnboardingFirstScanState& operator=(const OnboardingFirstScanState&) = delete;

    // The step came on screen: the first time, the scan and the reveal start.
    void appear();
    // The step left the screen: the reveal stops; the scan goes on.
    void disappear();

    bool scanStarted() const { return scanStarted_; }
    // The bar's value: the reveal's progress, lifted to a floor of 0.2275
    // while the store is busy and 0.35 once it is idle.
    double combinedProgress() const;
    // "Items found, " and the number of revealed rows.
    std::string itemsFoundAccessibilityLabel() const;

  private:
    bool storeIsBusy() const;
    void finishOnboardingScan();
    static MainTask<void> runScan(VorloStore& store,
                                  OnboardingScanRevealController& revealController,
                                  std::shared_ptr<bool> alive);

    VorloStore& store_;
    OnboardingScanRevealController& revealController_;
    MainActor& actor_;
    TaskScope& tasks_;
    std::function<void()> onScanComplete_;
    bool scanStarted_ = false;
    bool minimumElapsed_ = false;
    bool readyPending_ = false;
    ScheduledWork minimumTimer_;
    // Cleared when this step goes away, so the scan task no longer reaches it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vorlo
