/*
 * Adapts the store to the interface the main window uses for cleaning. presentation copies the
 * store's current answers into one value, subscribe passes on a callback for changes, and the
 * remaining methods hand user decisions back to the store. No state is kept here, so the flags in
 * a returned presentation do not follow later changes and have to be asked for again.
 */
#include "core/Screens/Shell/StoreCleaningPresentation.hpp"

#include "core/Store/VorloStore.hpp"

namespace vorlo {

CleaningPresentation StoreCleaningPresentation::presentation() const {
    CleaningPresentation values;
    values.isDeleting = store_.isDeleting();
    values.isInteractiveSafeCleanupInProgress = store_.isInteractiveSafeCleanupInProgress();
    values.isManualCleaningInProgress = store_.isManualCleaningInProgress();
    // The two session flags are derived from the session pointers, so they agree with the pointers
    // copied below as long as the store does not change during this call.
    values.hasManualDeletionSession = store_.manualDeletionSession() != nullptr;
    values.hasInteractiveSafeCleanupSession = store_.interactiveSafeCleanupSession() != nullptr;
    values.manualDeletionSession = store_.manualDeletionSession();
    values.interactiveSafeCleanupSession = store_.interactiveSafeCleanupSession();
    values.onboardingCelebrationMovedToTrashBytes = store_.onboardingCelebrationMovedToTrashBytes();
    values.lastDeletionReport = store_.lastDeletionReport();
    values.showDeletionSheet = store_.showDeletionSheet();
    values.showMissingLockfileFriction = store_.showMissingLockfileFriction();
    values.showUncommittedGitFriction = store_.showUncommittedGitFriction();
    // The message is fetched only while its prompt is shown; otherwise the field keeps its
    // default, so readers should check the flag first.
    if (values.showUncommittedGitFriction) {
        values.uncommittedGitFrictionMessage = store_.uncommittedGitFrictionMessage();
    }
    values.showHighRiskDeletionSecondConfirm = store_.showHighRiskDeletionSecondConfirm();
    if (values.showHighRiskDeletionSecondConfirm) {
        values.highRiskDeletionSecondConfirmMessage = store_.highRiskDeletionSecondConfirmMessage();
    }
    return values;
}

// The callback is moved straight on to the store, and the Subscription returned is the one the
// store hands out.
Subscription StoreCleaningPresentation::subscribe(std::function<void()> callback) {
    return store_.subscribe(std::move(callback));
}

// This and the methods after it forward without checking any state; whether a decision still
// applies is left to the store.
void StoreCleaningPresentation::dismissDeletionSheet() {
    store_.dismissDeletionSheet();
}
void StoreCleaningPresentation::userConfirmedDeletionFromPrimarySheet() {
    store_.userConfirmedDeletionFromPrimarySheet();
}
void StoreCleaningPresentation::cancelDeletionFrictionFlow() {
    store_.cancelDeletionFrictionFlow();
}
void StoreCleaningPresentation::acknowledgeMissingLockfileRisk() {
    store_.acknowledgeMissingLockfileRisk();
}
void StoreCleaningPresentation::acknowledgeUncommittedGitRisk() {
    store_.acknowledgeUncommittedGitRisk();
}
void StoreCleaningPresentation::cancelHighRiskDeletionSecondStep() {
    store_.cancelHighRiskDeletionSecondStep();
}
void StoreCleaningPresentation::confirmHighRiskDeletionSecondStep() {
    store_.confirmHighRiskDeletionSecondStep();
}
void StoreCleaningPresentation::dismissManualDeletionSession() {
    store_.dismissManualDeletionSession();
}
void StoreCleaningPresentation::dismissInteractiveSafeCleanupCelebration() {
    // Ends what is left of the live safe cleanup and clears its session.
    store_.cancelInteractiveSafeCleanup();
}
void StoreCleaningPresentation::clearOnboardingCelebration() {
    store_.dismissOnboardingCelebration();
}

}  // namespace vorlo
