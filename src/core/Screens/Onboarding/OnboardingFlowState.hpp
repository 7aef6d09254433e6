#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Screens/Onboarding/OnboardingFirstScanState.hpp"
#include "core/Screens/Onboarding/OnboardingResults.hpp"
#include "core/Screens/Onboarding/OnboardingScanRevealController.hpp"
#include "core/Utilities/MainTask.hpp"
#include "platform/MainActor/MainActor.hpp"

namespace vorlo {

class DiskSummaryStore;
class UserDefaults;
class VorloStore;

enum class OnboardingStep { welcome, firstScan, results, lookDeeper };

// The first-run flow laid over the main window until "hasCompletedOnboarding"
// is set: welcome, a first scan, its results and a first safe clean, the Full
// Disk Access step when access is missing, and an exit to the main window
// (home) or to App Caches with every row listed (review). Scans and cleans
// go through the store; the flow keeps its step, a few view values and the
// settings that bring a relaunch back to the Full Disk Access step.
class OnboardingFlowState {
  public:
    enum class LookDeeperExit { home, review };

    static constexpr std::chrono::milliseconds exitFadeDuration{450};

    // What the root view lends the flow: its onboarding flag (the flow only
    // ever sets it, once) and its exit-fade state.
    struct RootBindings {
        std::function<void()> completeOnboarding;
        std::function<bool()> isExitingToHome;
        std::function<void(bool)> setExitingToHome;
    };

    OnboardingFlowState(VorloStore& store, DiskSummaryStore& diskStore, UserDefaults& defaults,
                        MainActor& actor, RootBindings root, bool reduceMotion);
    ~OnboardingFlowState();
    OnboardingFlowState(const OnboardingFlowState&) = delete;
    OnboardingFlowState& operator=(const OnboardingFlowState&) = delete;

    // Called after every change of what the flow shows.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }
    void setReduceMotion(bool on) { reduceMotion_ = on; }

    OnboardingStep step() const { return step_; }
    // How the last step change is shown: cross-faded, or at once under Reduce Motion.
    bool animatesStepChanges() const { return !reduceMotion_; }
    OnboardingScanRevealController& revealController() { return revealController_; }
    // The first-scan step while the flow is on it.
    OnboardingFirstScanState* firstScan() { return firstScan_.get(); }
    const std::optional<OnboardingResultsSnapshot>& resultsSnapshot() const {
        return resultsSnapshot_;
    }
    // The results step's figures: the frozen snapshot, else what a safe clean
    // would take now.
    OnboardingResultsSnapshot shownResults() const;
    bool isResultsCleaning() const { return isResultsCleaning_; }
    LookDeeperExit lookDeeperExit() const { return lookDeeperExit_; }
    bool didCleanBeforeLookDeeper() const { return didCleanBeforeLookDeeper_; }

    // ---- Footer ----
    bool showsFooter() const;
    // Space above the footer: 64 on the results, 16 on the welcome.
    double footerTopInset() const;
    std::string cleanNowTitle() const;
    std::string primaryButtonTitle() const;
    // "trash" when not cleaning, nothing while cleaning.
    std::string primaryButtonLeadingSymbol() const;
    bool isSecondaryButtonEnabled() const { return !isResultsCleaning_; }

    // ---- Cleaning overlay ----
    bool showsCleaningOverlay() const;
    // "Done" leads home, "Continue" to the Full Disk Access step.
    std::string overlayDoneTitle() const;

    // ---- Actions ----
    void getStarted() { advance(OnboardingStep::firstScan); }
    void startResultsCleanup();
    void completeResultsCleanupCelebration();
    void exitToReviewPath();
    // The Full Disk Access step's "not now" and its finish.
    void exitAfterLookDeeper();

  private:
    void advance(OnboardingStep to);
    void rememberLookDeeperForRelaunch();
    void finishOnboarding();
    void finishOnboardingImmediately();
    void beginExitToHome();
    void completeExitToHomeAfterDismissal();
    void completeExitToHome();
    void clearCleanupPresentationState();
    void setPendingCelebration(bool on);
    void setPendingDeeperScan(bool on);
    MainTask<void> runResultsCleanup(std::vector<DeletionCandidate> candidates);
    void changed();

    VorloStore& store_;
    DiskSummaryStore& diskStore_;
    UserDefaults& defaults_;
    MainActor& actor_;
    RootBindings root_;
    bool reduceMotion_;
    OnboardingStep step_ = OnboardingStep::welcome;
    OnboardingScanRevealController revealController_;
    std::optional<OnboardingResultsSnapshot> resultsSnapshot_;
    bool isResultsCleaning_ = false;
    LookDeeperExit lookDeeperExit_ = LookDeeperExit::home;
    bool didCleanBeforeLookDeeper_ = false;
    std::function<void()> onChange_;
    ScheduledWork exitTimer_;
    // Declared last: its tasks (the first scan, the clean) go before the rest.
    TaskScope tasks_;
    std::unique_ptr<OnboardingFirstScanState> firstScan_;
};

}  // namespace vorlo
