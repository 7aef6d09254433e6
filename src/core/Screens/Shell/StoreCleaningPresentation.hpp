/*
 * Declares a thin adapter that implements CleaningPresentationSource on top of a VorloStore.
 */
#pragma once

#include "core/Screens/Shell/CleaningPresentation.hpp"

namespace vorlo {

// A forward declaration is enough for a reference member, so this header does not itself include
// the store's.
class VorloStore;

// The store's cleaning pipeline as the main window presents it.
class StoreCleaningPresentation final : public CleaningPresentationSource {
  public:
    explicit StoreCleaningPresentation(VorloStore& store) : store_(store) {}

    CleaningPresentation presentation() const override;
    Subscription subscribe(std::function<void()> callback) override;
    void dismissDeletionSheet() override;
    void userConfirmedDeletionFromPrimarySheet() override;
    void cancelDeletionFrictionFlow() override;
    void acknowledgeMissingLockfileRisk() override;
    void acknowledgeUncommittedGitRisk() override;
    void cancelHighRiskDeletionSecondStep() override;
    void confirmHighRiskDeletionSecondStep() override;
    void dismissManualDeletionSession() override;
    void dismissInteractiveSafeCleanupCelebration() override;
    void clearOnboardingCelebration() override;

  private:
    // Not owned: the store must outlive this object.
    VorloStore& store_;
};

}  // namespace vorlo
