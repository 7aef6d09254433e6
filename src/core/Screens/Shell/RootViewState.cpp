/*
 * Tracks whether the main content is revealed while onboarding hands over to it. Setters ignore
 * unchanged values, adjust the reveal flag and then notify the listener; an exit without reduced
 * motion also schedules a delayed reveal that notifies by itself.
 */
#include "core/Screens/Shell/RootViewState.hpp"

namespace vorlo {

RootViewState::RootViewState(MainActor& actor, bool hasCompletedOnboarding, bool reduceMotion)
    : actor_(actor), hasCompletedOnboarding_(hasCompletedOnboarding), reduceMotion_(reduceMotion) {}

RootViewState::~RootViewState() {
    pendingReveal_.cancel();
}

void RootViewState::changed() {
    if (onChange_) {
        onChange_();
    }
}

void RootViewState::appear() {
    isMainAppRevealed_ = hasCompletedOnboarding_;
    changed();
}

void RootViewState::setHasCompletedOnboarding(bool done) {
    if (done == hasCompletedOnboarding_) {
        return;
    }
    hasCompletedOnboarding_ = done;
    // Completion reveals at once. A reveal still pending needs no cancelling, because its callback
    // does nothing once onboarding is complete.
    if (done) {
        isMainAppRevealed_ = true;
    } else if (!isOnboardingExitingToHome_) {
        isMainAppRevealed_ = false;
    }
    changed();
}

void RootViewState::setOnboardingExitingToHome(bool exiting) {
    if (exiting == isOnboardingExitingToHome_) {
        return;
    }
    isOnboardingExitingToHome_ = exiting;
    if (exiting) {
        revealMainAppAfterMount();
    } else if (!hasCompletedOnboarding_) {
        // Undoing the exit before completion drops the pending reveal and hides the content again.
        pendingReveal_.cancel();
        isMainAppRevealed_ = false;
    }
    changed();
}

// The immediate paths leave notifying to the caller; only the timer's callback, running after the
// caller has returned, calls changed().
void RootViewState::revealMainAppAfterMount() {
    if (hasCompletedOnboarding_) {
        isMainAppRevealed_ = true;
        return;
    }
    isMainAppRevealed_ = false;
    if (reduceMotion_) {
        isMainAppRevealed_ = true;
        return;
    }
    pendingReveal_.cancel();
    pendingReveal_ = actor_.postAfter(revealDelay, [this] {
        // An exit undone meanwhile reveals nothing.
        if (isOnboardingExitingToHome_ && !hasCompletedOnboarding_) {
            isMainAppRevealed_ = true;
            changed();
        }
    });
}

}  // namespace vorlo
