#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Deletion/DeletionSession.hpp"
#include "core/Screens/CleaningOutcome/CleanFailureCard.hpp"
#include "core/Screens/CleaningOutcome/NeedsAdministratorPanel.hpp"
#include "core/Screens/Shell/HelperPreference.hpp"
#include "core/Utilities/MainTask.hpp"
#include "core/Utilities/OnboardingSizeComparison.hpp"
#include "core/Utilities/SupportNudge.hpp"
#include "platform/MainActor/MainActor.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

class UserDefaults;

// How a change of the overlay's state is animated by the view.
struct OutcomeAnimation {
    enum class Curve { none, easeOut, easeInOut, spring };
    Curve curve = Curve::none;
    // Seconds; a spring's response.
    double duration = 0;
    // A spring's damping fraction.
    double damping = 0;

    static OutcomeAnimation none() { return {}; }
    static OutcomeAnimation easeOut(double seconds) { return {Curve::easeOut, seconds, 0}; }
    static OutcomeAnimation easeInOut(double seconds) { return {Curve::easeInOut, seconds, 0}; }
    static OutcomeAnimation spring(double response, double damping) {
        return {Curve::spring, response, damping};
    }
    friend bool operator==(const OutcomeAnimation&, const OutcomeAnimation&) = default;
};

// The cleaning-outcome overlay: one clean from its live progress, through a
// short timed completion sequence, to its outcome (the final figure with a
// checkmark, or a header that explains what could not be removed), with the
// failures, their retries, the administrator panel, the Trash notes, the
// support nudge and the footer buttons. It reads everything from the session
// and keeps only presentation state; its timers run on the given main actor.
class CleaningOutcomeState {
  public:
    using Nanoseconds = std::chrono::nanoseconds;

    enum class HeaderKind { figure, administrator, failed, keptForSafety, nothingToClean };

    // The one extra action of the footer.
    struct FooterAction {
        enum class Kind { retry, retryAll, showInFinder, openSettings };
        Kind kind = Kind::retry;
        // The failure of `retry` and `showInFinder`.
        std::optional<CleanFailureItem> failure;
        // The retryable count of `retryAll`.
        std::int64_t count = 0;
        friend bool operator==(const FooterAction&, const FooterAction&) = default;
    };

    // The values that animate, each with the animation of its latest change.
    enum class Animated {
        figure,         // displayedBytes and displayedFraction
        progressGroup,  // progressGroupVisible
        subtitle,       // subtitleShowsComplete
        checkmark,      // checkmarkVisible and checkmarkScale
        stroke,         // checkmarkProgress
        lines,          // completionLinesVisible
        header,         // completionHeaderShown, headerAnchoredToTop, the nudge
        footer,         // footerVisible
        supportLink,    // supportLinkOpened
    };

    struct Outcome {
        std::string title;
        std::string subtitle;
        std::optional<std::string> note;
        std::string badgeSymbol;
    };

    // What a screen reader hears of the overlay as the focus enters it: the
    // headline and the lines shown under it, in their order.
    struct Heard {
        std::string title;
        std::vector<std::string> lines;
    };

    // What the overlay asks of the rest of the app.
    struct Services {
        std::function<MainTask<std::optional<std::int64_t>>(CleanFailureItem,
                                                            std::shared_ptr<DeletionSession>)>
            retryCleanFailure;
        std::function<MainTask<std::optional<std::int64_t>>(std::vector<CleanFailureItem>,
                                                            std::shared_ptr<DeletionSession>)>
            retryInstallLeftoverFailures;
        // The lifetime total moved to the Trash, this clean included.
        std::function<std::int64_t()> lifetimeMovedToTrashBytes;
        HelperPreferenceSource* helper = nullptr;
        UserDefaults* defaults = nullptr;
        // The wall clock of the nudge's dates.
        std::function<std::chrono::system_clock::time_point()> now;
        std::function<void(const std::string& url)> openURL;
        // Shows the item in the file manager; `taken` (when given) hears,
        // on the main actor, whether the desktop showed it.
        std::function<void(const std::string& path, std::function<void(bool taken)> taken)>
            revealInFinder;
        std::function<void()> openFullDiskAccessSettings;
        // Owns the retries: they finish in the store even after the overlay went.
        TaskScope* retryScope = nullptr;
    };

    struct Options {
        std::string doneTitle = "Done";
        bool allowsSupportNudge = true;
        std::set<UUID> retryFailedIDs;
        bool reduceMotion = false;
        std::function<void()> onDone;
    };

    static constexpr std::int64_t confettiThresholdBytes = 2'147'483'648;
    // How many retries of a "Retry all" start in one turn of the main actor.
    static constexpr std::size_t retriesPerTurn = 16;

    // `monotonicNow` is the clock of `actor`'s timers.
    CleaningOutcomeState(std::shared_ptr<DeletionSession> session, Options options,
                         Services services, MainActor& actor,
                         std::function<Nanoseconds()> monotonicNow);
    // Going away cancels the completion sequence.
    ~CleaningOutcomeState();
    CleaningOutcomeState(const CleaningOutcomeState&) = delete;
    CleaningOutcomeState& operator=(const CleaningOutcomeState&) = delete;

    // Runs after each change of what the overlay shows.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    // ---- Lifecycle ----
    void appear();
    void applicationBecameActive();
    const std::shared_ptr<DeletionSession>& session() const { return session_; }
    bool opensSettled() const { return opensSettled_; }
    bool reduceMotion() const { return options_.reduceMotion; }
    const std::string& doneTitle() const { return options_.doneTitle; }

    // ---- Presentation state ----
    double checkmarkProgress() const { return checkmarkProgress_; }
    double checkmarkScale() const { return checkmarkScale_; }
    bool checkmarkVisible() const { return checkmarkVisible_; }
    bool subtitleShowsComplete() const { return subtitleShowsComplete_; }
    bool completionLinesVisible() const { return completionLinesVisible_; }
    bool footerVisible() const { return footerVisible_; }
    bool progressGroupVisible() const { return progressGroupVisible_; }
    bool confettiArmed() const { return confettiArmed_; }
    std::int64_t displayedBytes() const { return displayedBytes_; }
    double displayedFraction() const { return displayedFraction_; }
    bool showsTimeTagline() const { return showsTimeTagline_; }
    bool didBeginCompletion() const { return didBeginCompletion_; }
    bool completionHeaderShown() const { return completionHeaderShown_; }
    bool headerAnchoredToTop() const { return headerAnchoredToTop_; }
    int boltFlashToken() const { return boltFlashToken_; }
    const std::set<UUID>& retryingFailureIDs() const { return retryingFailureIDs_; }
    const std::set<UUID>& retryFailedIDs() const { return retryFailedIDs_; }
    OutcomeAnimation animation(Animated value) const;

    // ---- Derived on every read ----
    bool isComplete() const;
    HeaderKind headerKind() const;
    bool showsConfetti() const;
    std::int64_t comparisonBytes() const;
    bool reservesTrashDisclaimerSpace() const;
    bool showsTrashOwnershipWarning() const;
    std::vector<std::string> notes() const;
    std::string subtitleText() const;
    std::string currentItemText() const;
    std::string progressAccessibilityLabel() const;
    // "3 of 4 items cleaned", for a partial clean once complete.
    std::optional<std::string> itemsCleanedLine() const;
    std::optional<OnboardingSizeComparisonItem> sizeComparison() const;
    // The time tagline's duration text and whether the bolt shows (under 3 s).
    std::string timeText() const;
    bool isFastClean() const;
    // The outcome header of the header kinds other than figure and administrator.
    std::optional<Outcome> outcomeHeader() const;
    // The outcome the screen settles on once the clean is complete, whatever
    // step of the completion sequence shows now, so a reader entering while
    // the figure still counts up hears what stays, not a passing frame; the
    // live progress while it runs.
    Heard heard() const;
    // The Trash lines under the figure, as drawn and as heard.
    static std::string trashDisclaimer();
    static std::string ownershipWarning();
    static bool wantsHeaderAtTop(const DeletionSession& session);
    bool showsResultsBlock() const { return headerAnchoredToTop_ && isComplete(); }

    // ---- Failures ----
    std::vector<CleanFailureItem> administratorFailures() const;
    // Whether any failure needs an administrator, without copying the list
    // (asked on every update of a long card).
    bool hasAdministratorFailures() const;
    std::vector<CleanFailureItem> otherFailures() const;
    std::vector<CleanFailureItem> failureCardRows() const;
    CleanFailureCard::Card failureCard() const;
    // The card again, keeping the rows of `previous` that did not change;
    // `rebuilt` receives the ids of the rows built anew.
    CleanFailureCard::Card failureCard(CleanFailureCard::Card previous,
                                       std::vector<UUID>& rebuilt) const;
    bool showsAdministratorPanel() const;
    // Where the panel shows: as the header, in the results block or the footer.
    bool administratorPanelInResults() const;
    bool administratorPanelInFooter() const;
    NeedsAdministratorPanel administratorPanel() const;

    // ---- Footer ----
    std::optional<FooterAction> footerAction() const;
    std::string footerActionTitle() const;
    bool isAnyRetryRunning() const { return !retryingFailureIDs_.empty(); }
    bool footerActionEnabled() const { return footerVisible_ && retryingFailureIDs_.empty(); }
    bool doneEnabled() const { return footerVisible_; }

    // ---- Support nudge ----
    const std::optional<std::int64_t>& supportMilestoneBytes() const {
        return supportMilestoneBytes_;
    }
    const std::optional<SupportNudge::Line>& supportFooterLine() const {
        return supportFooterLine_;
    }
    bool supportLinkOpened() const { return supportLinkOpened_; }
    bool showsSupportCard() const { return isComplete() && supportMilestoneBytes_.has_value(); }
    bool showsSupportFooterLink() const { return isComplete() && supportFooterLine_.has_value(); }
    std::string supportCardText() const;

    // ---- Actions ----
    void retryFailure(const CleanFailureItem& failure);
    void retryAllFailures();
    void retryAdministratorFailures();
    void handleAdministratorAction();
    void revealAdministratorItemInFinder();
    void showFailureInFinder(const CleanFailureItem& failure);
    void openFullDiskAccessSettings();
    void performFooterAction();
    void openSupportLink();
    void done();
    // Looks a failure of the session up by its id (the view passes ids).
    std::optional<CleanFailureItem> failure(const UUID& id) const;

  private:
    // The header kind the completion sequence ends on.
    HeaderKind settledHeaderKind() const;
    std::optional<Outcome> outcomeHeader(HeaderKind kind) const;
    void sessionChanged();
    void mirrorLiveProgress(std::int64_t bytesMovedToTrash);
    void beginCompletionSequence();
    void runSequenceStep(int step);
    void after(double seconds, int nextStep);
    void reconcileHeaderWithOutcome();
    void resolveSupportNudge();
    void retryInstallLeftovers(const std::vector<CleanFailureItem>& items);
    void startRetry(std::vector<CleanFailureItem> items,
                    MainTask<std::optional<std::int64_t>> task);
    void spawnRetry(std::vector<CleanFailureItem> items,
                    MainTask<std::optional<std::int64_t>> task);
    void startQueuedRetries();
    void finishRetry(const std::vector<CleanFailureItem>& items, std::optional<std::int64_t> freed);
    void noteRetryChangedNothing(const std::vector<CleanFailureItem>& items);
    void helperChanged();
    void animate(Animated value, OutcomeAnimation animation);
    void changed();

    std::shared_ptr<DeletionSession> session_;
    Options options_;
    Services services_;
    MainActor& actor_;
    std::function<Nanoseconds()> monotonicNow_;
    std::function<void()> onChange_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    Subscription sessionToken_;
    Subscription helperToken_;
    bool helperWasEnabled_ = false;

    bool opensSettled_ = false;
    DeletionSession::Phase lastPhase_;
    std::int64_t lastMovedBytes_ = 0;
    std::vector<CleanFailureItem> lastFailures_;

    double checkmarkProgress_ = 0;
    double checkmarkScale_ = 0.85;
    bool checkmarkVisible_ = false;
    bool subtitleShowsComplete_ = false;
    bool completionLinesVisible_ = false;
    bool footerVisible_ = false;
    bool progressGroupVisible_ = true;
    bool confettiArmed_ = false;
    std::int64_t displayedBytes_ = 0;
    double displayedFraction_ = 0;
    bool showsTimeTagline_ = false;
    Nanoseconds appearedAt_{0};
    bool didBeginCompletion_ = false;
    ScheduledWork sequenceStep_;
    std::set<UUID> retryingFailureIDs_;
    std::set<UUID> retryFailedIDs_;
    // Retries shown as running whose store work has not started yet: a long
    // "Retry all" starts them a few per turn so the window keeps drawing.
    std::deque<CleanFailureItem> queuedRetries_;
    bool completionHeaderShown_ = false;
    bool headerAnchoredToTop_ = false;
    int boltFlashToken_ = 0;
    std::optional<std::int64_t> supportMilestoneBytes_;
    std::optional<SupportNudge::Line> supportFooterLine_;
    bool supportLinkOpened_ = false;
    // What the panel says after its app could not be shown in the file manager.
    std::optional<std::string> administratorRevealNote_;
    std::vector<OutcomeAnimation> animations_;
};

}  // namespace vorlo
