#pragma once

#include <functional>

#include "platform/MainActor/MainActor.hpp"

namespace vorlo {

// The root of the main window: onboarding until it is done, then the main
// content. When onboarding exits to the main window, the content is mounted
// invisible and revealed 0.12 s later, while onboarding still lies on top.
class RootViewState {
  public:
    static constexpr std::chrono::milliseconds revealDelay{120};

    RootViewState(MainActor& actor, bool hasCompletedOnboarding, bool reduceMotion);
    ~RootViewState();
    RootViewState(const RootViewState&) = delete;
    RootViewState& operator=(const RootViewState&) = delete;

    bool hasCompletedOnboarding() const { return hasCompletedOnboarding_; }
    bool isOnboardingExitingToHome() const { return isOnboardingExitingToHome_; }
    bool isMainAppRevealed() const { return isMainAppRevealed_; }

    // The main content is mounted.
    bool showsMainAppContent() const {
        return hasCompletedOnboarding_ || isOnboardingExitingToHome_;
    }
    // The main content is opaque and takes clicks.
    bool showsMainApp() const {
        return hasCompletedOnboarding_ || isMainAppRevealed_ || reduceMotion_;
    }
    // The onboarding layer is mounted, and whether it takes clicks.
    bool showsOnboarding() const { return !hasCompletedOnboarding_; }
    bool onboardingTakesClicks() const { return !isOnboardingExitingToHome_; }
    // The window toolbar is shown.
    bool showsAppChrome() const { return showsMainAppContent(); }
    // The main content's start-up tasks may run.
    bool isLifecycleActive() const { return hasCompletedOnboarding_; }

    // Called after every change, on the main actor.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    void appear();
    void setHasCompletedOnboarding(bool done);
    void setOnboardingExitingToHome(bool exiting);
    void setReduceMotion(bool on) { reduceMotion_ = on; }

  private:
    void revealMainAppAfterMount();
    void changed();

    MainActor& actor_;
    bool hasCompletedOnboarding_;
    bool reduceMotion_;
    bool isOnboardingExitingToHome_ = false;
    bool isMainAppRevealed_ = false;
    ScheduledWork pendingReveal_;
    std::function<void()> onChange_;
};

}  // namespace vorlo
