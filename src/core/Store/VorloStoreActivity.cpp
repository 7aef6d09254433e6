/*
 * Answers whether the store is busy, from session phases, open plans and sheet flags, and opens a
 * category's tab from the overview. Three of the tests nest: a manual cleaning counts as reviewing
 * or cleaning, which in turn counts as showing one. Opening from the overview can start a visit,
 * during which one tab's safety filter reads as safe until the visit ends.
 */
#include "core/Store/VorloStore.hpp"

namespace vorlo {

namespace {

// A null session counts as not cleaning, so callers can pass a session pointer that was never set.
bool isCleaning(const std::shared_ptr<DeletionSession>& session) {
    return session && session->phase() == DeletionSession::Phase::cleaning;
}

}  // namespace

bool VorloStore::isManualCleaningInProgress() const {
    return isCleaning(manualDeletionSession_) || isCleaning(interactiveSafeCleanupSession_);
}

// The review sheets and plans of the uninstaller join these tests with the
// state they publish.
bool VorloStore::isReviewingOrCleaning() const {
    return uninstall_.uninstallPlan.has_value() || uninstall_.isBuildingUninstallPlan ||
           leftovers_->cleanupPlan.has_value() || removedAppLeftoverPlan_.has_value() ||
           commandLineTools_.removalPlan.has_value() || showDeletionSheet_ ||
           showLargeFileDeletionSheet_ || pendingDuplicateCleanup_.has_value() ||
           pendingRemoveDownload_.has_value() || showMissingLockfileFriction_ ||
           showUncommittedGitFriction_ || showHighRiskDeletionSecondConfirm_ || isDeleting_ ||
           isManualCleaningInProgress() || isInteractiveSafeCleanupInProgress() ||
           isUninstallingVorlo_;
}

// A manual session still held after its cleaning phase counts here, while
// isManualCleaningInProgress looks at the phase. A pending error message counts too.
bool VorloStore::isShowingReviewOrCleaning() const {
    return isReviewingOrCleaning() || manualDeletionSession_ != nullptr ||
           interactiveSafeCleanupSession_ != nullptr ||
           onboardingCelebrationMovedToTrashBytes_.has_value() || errorMessage_.has_value();
}

bool VorloStore::isAnotherSheetOpen() const {
    return isLookDeeperPresented_ || showDeletionSheet_ || showLargeFileDeletionSheet_ ||
           pendingRemoveDownload_.has_value() || removeDownloadResult_.has_value() ||
           pendingDuplicateCleanup_.has_value() || uninstall_.uninstallPlan.has_value() ||
           leftovers_->cleanupPlan.has_value() || commandLineTools_.removalPlan.has_value() ||
           removedAppLeftoverPlan_.has_value();
}

// The saved choice is passed through, not overwritten, so it applies again once the visit ends.
SafetyFilter VorloStore::safetyFilter(Tab tab, SafetyFilter saved) const {
    return safetyFilterVisitTab_ == tab ? SafetyFilter::safe : saved;
}

void VorloStore::endSafetyFilterVisit() {
    // Without a visit nothing changes, and no list is told to look again.
    if (safetyFilterVisitTab_) {
        assign(safetyFilterVisitTab_, std::optional<Tab>());
    }
}

void VorloStore::openFromOverview(OverviewCategory category) {
    const CategoryResults& opened = results(category);
    auto target = opened.tab();
    if (!target) {
        return;
    }
    auto safeBytes = safeCleanupBytes(category);
    // With no figure, or 0 bytes, the tab still opens but no visit starts.
    if (safeBytes && *safeBytes > 0) {
        assign(safetyFilterVisitTab_, target);
        // Unsettled results leave the selection as it was. Settled ones clear it first, so rows
        // picked earlier don't stay selected beside this category's safe rows.
        if (opened.isSettled()) {
            scanSelection_.removeAll();
            opened.selectSafeRows(scanSelection_);
            didChange();
        }
    }
    setSelectedTab(*target);
}

}  // namespace vorlo
