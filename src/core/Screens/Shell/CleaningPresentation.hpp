#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/Deletion/DeletionReport.hpp"
#include "core/Deletion/DeletionSession.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

// What the cleaning pipeline publishes for the main window to present: the
// live sessions, the last report, the pending confirmation questions.
struct CleaningPresentation {
    bool isDeleting = false;
    // A safe cleanup shown in the window (the Overview's, onboarding's first
    // clean) runs: from the moment it begins, before its items start moving.
    bool isInteractiveSafeCleanupInProgress = false;
    // A manual clean or an interactive safe cleanup is in its cleaning phase.
    bool isManualCleaningInProgress = false;
    bool hasManualDeletionSession = false;
    bool hasInteractiveSafeCleanupSession = false;
    // The sessions themselves, for the outcome overlay.
    std::shared_ptr<DeletionSession> manualDeletionSession;
    std::shared_ptr<DeletionSession> interactiveSafeCleanupSession;
    std::optional<std::int64_t> onboardingCelebrationMovedToTrashBytes;
    std::optional<DeletionReport> lastDeletionReport;
    bool showDeletionSheet = false;
    bool showMissingLockfileFriction = false;
    bool showUncommittedGitFriction = false;
    std::string uncommittedGitFrictionMessage;
    bool showHighRiskDeletionSecondConfirm = false;
    std::string highRiskDeletionSecondConfirmMessage;
};

// The cleaning side of the store as the main window reaches it: its published
// values and the operations the window's sheets, alerts and overlays call.
class CleaningPresentationSource {
  public:
    virtual ~CleaningPresentationSource() = default;

    virtual CleaningPresentation presentation() const = 0;
    // `callback` runs on the main actor after the values changed; the
    // subscription lasts as long as the token.
    virtual Subscription subscribe(std::function<void()> callback) = 0;

    virtual void dismissDeletionSheet() = 0;
    virtual void userConfirmedDeletionFromPrimarySheet() = 0;
    virtual void cancelDeletionFrictionFlow() = 0;
    virtual void acknowledgeMissingLockfileRisk() = 0;
    virtual void acknowledgeUncommittedGitRisk() = 0;
    virtual void cancelHighRiskDeletionSecondStep() = 0;
    virtual void confirmHighRiskDeletionSecondStep() = 0;
    // Clears the manual session, then the last report.
    virtual void dismissManualDeletionSession() = 0;
    virtual void dismissInteractiveSafeCleanupCelebration() = 0;
    virtual void clearOnboardingCelebration() = 0;
};

}  // namespace vorlo
