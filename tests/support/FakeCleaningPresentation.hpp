/*
 * Stands in for the store's cleaning state in screen tests. A screen reads a copy of the state
 * through presentation() and calls the operations, which log a short name in `calls` and mostly
 * clear the matching fields. No operation notifies observers: the test calls publish() after
 * changing `values` or after an operation, or subscribers hear nothing.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Screens/Shell/CleaningPresentation.hpp"
#include "platform/Subscription/ObserverList.hpp"

namespace vorlo::testing {

// The cleaning side of a store, set by hand: the test writes `values` and
// calls `publish()`; every operation is recorded, and those that end a
// question or a session clear its value as the store does.
class FakeCleaningPresentation final : public CleaningPresentationSource {
  public:
    CleaningPresentation values;
    // Names in the order of the calls. They are shorter than the method names:
    // userConfirmedDeletionFromPrimarySheet() is logged as "confirmDeletion".
    std::vector<std::string> calls;

    CleaningPresentation presentation() const override { return values; }
    Subscription subscribe(std::function<void()> callback) override {
        return observers_.subscribe(std::move(callback));
    }
    // Tells the observers that `values` changed.
    void publish() { observers_.notify(); }

    void dismissDeletionSheet() override {
        record("dismissDeletionSheet");
        values.showDeletionSheet = false;
    }
    // Only recorded: the sheet stays up and no deletion or next question begins until the test
    // sets that in `values`.
    void userConfirmedDeletionFromPrimarySheet() override { record("confirmDeletion"); }
    // Cancelling ends the whole friction flow, so both questions go, whichever was showing. The
    // two acknowledge methods each clear only their own question and do not bring up the other.
    void cancelDeletionFrictionFlow() override {
        record("cancelFriction");
        values.showMissingLockfileFriction = false;
        values.showUncommittedGitFriction = false;
    }
    void acknowledgeMissingLockfileRisk() override {
        record("acknowledgeLockfile");
        values.showMissingLockfileFriction = false;
    }
    void acknowledgeUncommittedGitRisk() override {
        record("acknowledgeGit");
        values.showUncommittedGitFriction = false;
    }
    void cancelHighRiskDeletionSecondStep() override {
        record("cancelHighRisk");
        values.showHighRiskDeletionSecondConfirm = false;
    }
    void confirmHighRiskDeletionSecondStep() override {
        record("confirmHighRisk");
        values.showHighRiskDeletionSecondConfirm = false;
    }
    // The report goes with the session, so a later presentation() does not carry the result of a
    // dismissed one.
    void dismissManualDeletionSession() override {
        record("dismissManual");
        values.hasManualDeletionSession = false;
        values.lastDeletionReport.reset();
    }
    void dismissInteractiveSafeCleanupCelebration() override {
        record("dismissSafe");
        values.hasInteractiveSafeCleanupSession = false;
    }
    void clearOnboardingCelebration() override {
        record("clearOnboarding");
        values.onboardingCelebrationMovedToTrashBytes.reset();
    }

  private:
    void record(std::string call) { calls.push_back(std::move(call)); }
    ObserverList<> observers_;
};

}  // namespace vorlo::testing
