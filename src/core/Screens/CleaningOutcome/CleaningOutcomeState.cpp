/*
 * Drives the overlay that follows a clean: it watches a DeletionSession, mirrors its byte count
 * while it runs, then plays a timed sequence that swaps the progress display for a result header,
 * failure rows and footer. The view reads visibility flags, displayed numbers and a recorded
 * animation for each part, and onChange_ tells it when to read them again. Derived values are
 * computed from the session on request, so a retry that alters the failures shows up without extra
 * bookkeeping. Retries share two id sets, one for those running and one for those that changed
 * nothing. Callbacks that may outlive the object check the shared alive_ flag before touching it.
 */
#include "core/Screens/CleaningOutcome/CleaningOutcomeState.hpp"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "core/Screens/Shell/DesktopHandOff.hpp"
#include "core/Screens/Shell/HelperRegistrationProblem.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/SizeComparisonCatalog.hpp"
#include "core/Utilities/TimeTagline.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

namespace {

using Phase = DeletionSession::Phase;

// needsAdministratorAccount does not count here, so such an item stays among the other failures
// and gets a card row, not a place in the administrator panel.
bool isAdministrator(const CleanFailureItem& item) {
    return item.reason == CleanFailureReason::needsAdministrator;
}

// The cast drops what is left below a whole nanosecond: 0.15 seconds becomes about 150,000,000.
std::chrono::nanoseconds nanoseconds(double seconds) {
    return std::chrono::nanoseconds(static_cast<std::int64_t>(seconds * 1e9));
}

// One slot for each Animated value used here, supportLink included. The value itself is the index
// and is not range-checked, so a value added to the enum needs this count raised with it.
constexpr std::size_t animatedCount = 9;

// The steps of the completion sequence, in order; 3b replaces 3a to 5a for
// outcomes without a figure.
enum Step { countUp, fadeProgress, subtitle, checkmark, lines, outcome, reveal };

// A free coroutine that takes its arguments by value, so the task and the continuation live in the
// coroutine's own frame while it is suspended. A lambda coroutine with captures would depend on
// the lambda object still being there.
MainTask<void> awaitRetry(MainTask<std::optional<std::int64_t>> task,
                          std::function<void(std::optional<std::int64_t>)> then) {
    auto freed = co_await task;
    then(freed);
}

}  // namespace

// The last-seen values are read through session_, as the parameter has already been moved from.
// They give sessionChanged a baseline, so its first call compares with the state at construction.
CleaningOutcomeState::CleaningOutcomeState(std::shared_ptr<DeletionSession> session,
                                           Options options, Services services, MainActor& actor,
                                           std::function<Nanoseconds()> monotonicNow)
    : session_(std::move(session)),
      options_(std::move(options)),
      services_(std::move(services)),
      actor_(actor),
      monotonicNow_(std::move(monotonicNow)),
      lastPhase_(session_->phase()),
      lastMovedBytes_(session_->bytesMovedToTrash()),
      lastFailures_(session_->failedItems()),
      animations_(animatedCount) {
    // A session that is already complete and was not run live opens in its final look: no progress
    // group, no count-up, full figure. Anything else starts from zero and reaches that look
    // through the completion sequence.
    opensSettled_ = session_->phase() == Phase::complete && !session_->isLiveRun();
    const bool settled = opensSettled_;
    checkmarkScale_ = settled ? 1.0 : 0.85;
    checkmarkVisible_ = settled;
    subtitleShowsComplete_ = settled;
    completionLinesVisible_ = settled;
    footerVisible_ = settled;
    progressGroupVisible_ = !settled;
    confettiArmed_ = settled;
    displayedBytes_ = settled ? session_->finalBytesMovedToTrash() : 0;
    displayedFraction_ = settled ? 1.0 : 0;
    showsTimeTagline_ = settled && showsFigure(session_->outcome());
    appearedAt_ = monotonicNow_();
    retryFailedIDs_ = options_.retryFailedIDs;
    completionHeaderShown_ = settled;
    // Works from the session alone, so the header of a settled card stands in its final place from
    // the first drawing on.
    headerAnchoredToTop_ = settled && wantsHeaderAtTop(*session_);
    // A settled clean with a figure that took under 3 seconds starts at 1; the sequence raises the
    // token later for live ones. An elapsed time of 2.9 gives 1, exactly 3 gives 0.
    boltFlashToken_ =
        settled && showsFigure(session_->outcome()) && session_->elapsedSeconds() < 3 ? 1 : 0;

    // Subscribing comes after all the state above is set, because the handler reads and changes
    // that state.
    sessionToken_ = session_->observe([this] { sessionChanged(); });
    if (services_.helper) {
        // Taken before subscribing, so a helper that was already on when the overlay was made does
        // not look like one just turned on, which would start retries.
        helperWasEnabled_ = services_.helper->preference().isEnabled;
        helperToken_ = services_.helper->subscribe([this] { helperChanged(); });
    }
}

// The flag falls first, so a posted step, a retry's continuation or a Finder answer that still
// arrives returns without using this object. Then the pending step is cancelled and the session's
// observer removed.
CleaningOutcomeState::~CleaningOutcomeState() {
    *alive_ = false;
    sequenceStep_.cancel();
    sessionToken_.reset();
}

OutcomeAnimation CleaningOutcomeState::animation(Animated value) const {
    return animations_[static_cast<std::size_t>(value)];
}

// Records how the next change of this value should move; it neither starts anything nor notifies.
// Callers set the value itself beside it and report both with one changed(), so the view finds
// them together.
void CleaningOutcomeState::animate(Animated value, OutcomeAnimation animation) {
    animations_[static_cast<std::size_t>(value)] = animation;
}

// May run with no listener set. Callers alter all the state that belongs together first, so the
// listener does not see half a step.
void CleaningOutcomeState::changed() {
    if (onChange_) {
        onChange_();
    }
}

// ---- Lifecycle ----

void CleaningOutcomeState::appear() {
    // Restarts the clock from the constructor's reading, as the length of the count-up is measured
    // from the moment the overlay shows.
    appearedAt_ = monotonicNow_();
    if (session_->phase() == Phase::complete) {
        if (session_->isLiveRun()) {
            // A live clean that ended before the overlay showed still gets its sequence.
            beginCompletionSequence();
        } else {
            // The constructor set every other part of a settled card to its end state but left the
            // stroke, so drawing the checkmark's line is the one movement here. With reduced
            // motion it is simply there.
            animate(Animated::stroke, options_.reduceMotion ? OutcomeAnimation::none()
                                                            : OutcomeAnimation::easeInOut(0.6));
            checkmarkProgress_ = 1;
            resolveSupportNudge();
            changed();
        }
    }
    // The helper's state may have changed elsewhere. If the refresh finds it newly on,
    // helperChanged retries the administrator failures.
    if (services_.helper) {
        services_.helper->refresh();
    }
}

// Coming back to the app, perhaps from the system's settings, is a moment when the helper may have
// been approved, so its state is read again.
void CleaningOutcomeState::applicationBecameActive() {
    if (services_.helper) {
        services_.helper->refresh();
    }
}

// Only a change from off to on starts the retries; other helper changes just redraw the panel. The
// new state is stored before retrying, so a notice that arrives during the retries is not taken
// for another turn-on.
void CleaningOutcomeState::helperChanged() {
    const bool enabled = services_.helper->preference().isEnabled;
    const bool turnedOn = enabled && !helperWasEnabled_;
    helperWasEnabled_ = enabled;
    if (turnedOn) {
        retryAdministratorFailures();
    }
    changed();
}

// The session sends one notice for any change, so the differences are worked out here against the
// last-seen values. These are updated before anything acts on them, so a nested notice does not
// handle the same change twice.
void CleaningOutcomeState::sessionChanged() {
    const Phase phase = session_->phase();
    const std::int64_t moved = session_->bytesMovedToTrash();
    const bool phaseChanged = phase != lastPhase_;
    const bool movedChanged = moved != lastMovedBytes_;
    const bool failuresChanged = session_->failedItems() != lastFailures_;
    lastPhase_ = phase;
    lastMovedBytes_ = moved;
    if (failuresChanged) {
        lastFailures_ = session_->failedItems();
    }
    if (movedChanged) {
        mirrorLiveProgress(moved);
    }
    // Needs the phase to have changed just now; a session that was complete from the start is
    // handled by appear().
    if (phaseChanged && phase == Phase::complete) {
        beginCompletionSequence();
    }
    // A retry after completion can change the outcome. Before the footer is visible this is left
    // alone, because the sequence's reveal step reconciles the header itself and an earlier change
    // would cut into the running steps.
    if (failuresChanged && phase == Phase::complete && footerVisible_) {
        reconcileHeaderWithOutcome();
    }
    changed();
}

// Stops once the clean is complete or the sequence has begun, as the count-up then owns the
// displayed figure and a late notice would pull it away from its target.
void CleaningOutcomeState::mirrorLiveProgress(std::int64_t bytesMovedToTrash) {
    if (session_->phase() == Phase::complete || didBeginCompletion_) {
        return;
    }
    const std::int64_t total = session_->totalBytes();
    double fraction = 0;
    // An empty total leaves the fraction at 0 and avoids a division by zero. The cap covers a
    // clean that moves more than was estimated: 300 of 1200 bytes gives 0.25, 1500 of 1200 gives
    // 1.0, while the byte figure still reads 1500.
    if (total >= 1) {
        fraction =
            std::min(1.0, static_cast<double>(bytesMovedToTrash) / static_cast<double>(total));
    }
    animate(Animated::figure,
            options_.reduceMotion ? OutcomeAnimation::none() : OutcomeAnimation::easeOut(0.3));
    displayedBytes_ = bytesMovedToTrash;
    displayedFraction_ = fraction;
}

// ---- The completion sequence ----

void CleaningOutcomeState::beginCompletionSequence() {
    // Both appear() and sessionChanged() can ask for the sequence; the flag lets the first one
    // through and is not cleared again, so it plays once per overlay.
    if (didBeginCompletion_) {
        return;
    }
    didBeginCompletion_ = true;
    after(0, Step::countUp);
}

// Each step books the next through here, so one step at most is waiting, and sequenceStep_ holds
// it for the destructor to cancel. The weak flag guards the captured this should the callback
// still run after that.
void CleaningOutcomeState::after(double seconds, int nextStep) {
    std::weak_ptr<bool> alive = alive_;
    sequenceStep_ = actor_.postAfter(nanoseconds(seconds), [this, alive, nextStep] {
        if (auto living = alive.lock(); living && *living) {
            runSequenceStep(nextStep);
        }
    });
}

// With a figure the steps run countUp, fadeProgress, subtitle, checkmark, lines, reveal; without
// one, countUp, fadeProgress, outcome, reveal. From fadeProgress to reveal that takes 0.6 seconds
// (0.1 + 0.15 + 0.2 + 0.15) or 0.4 (0.1 + 0.3). The outcome is read afresh at each step, as it may
// change between them.
void CleaningOutcomeState::runSequenceStep(int step) {
    const bool figure = showsFigure(session_->outcome());
    switch (step) {
        case Step::countUp: {
            const std::int64_t finalBytes = session_->finalBytesMovedToTrash();
            showsTimeTagline_ = figure;
            // Reduced motion books no further steps: the whole end state is set in this one turn
            // and reported once. What the reveal step does for the other path, such as the support
            // nudge and the header's place, therefore has to happen here too.
            if (options_.reduceMotion) {
                animate(Animated::figure, OutcomeAnimation::none());
                animate(Animated::stroke, OutcomeAnimation::none());
                animate(Animated::checkmark, OutcomeAnimation::none());
                displayedBytes_ = finalBytes;
                displayedFraction_ = 1;
                checkmarkProgress_ = 1;
                checkmarkScale_ = 1;
                confettiArmed_ = true;
                resolveSupportNudge();
                // Parts that appear or vanish still fade; what is dropped is the counting, the
                // drawn stroke and the scaling.
                const auto fade = OutcomeAnimation::easeInOut(0.35);
                for (auto value : {Animated::progressGroup, Animated::subtitle, Animated::checkmark,
                                   Animated::lines, Animated::header, Animated::footer}) {
                    animate(value, fade);
                }
                progressGroupVisible_ = false;
                subtitleShowsComplete_ = true;
                checkmarkVisible_ = true;
                completionLinesVisible_ = true;
                completionHeaderShown_ = true;
                headerAnchoredToTop_ = wantsHeaderAtTop(*session_);
                footerVisible_ = true;
                if (figure && session_->elapsedSeconds() < 3) {
                    ++boltFlashToken_;
                }
                changed();
                return;
            }
            const double elapsed =
                std::chrono::duration<double>(monotonicNow_() - appearedAt_).count();
            // Lets the count-up end about 1.2 seconds after the overlay appeared, so a very quick
            // clean can still be followed. Completion 0.5 seconds after appearing leaves 0.7 for
            // counting; after 5 seconds the figure has been moving all along and takes 0.25.
            const double countUpTime = elapsed < 1.2 ? 1.2 - elapsed : 0.25;
            animate(Animated::figure, OutcomeAnimation::easeOut(countUpTime));
            displayedBytes_ = finalBytes;
            displayedFraction_ = 1;
            changed();
            // The next step waits as long as the figure's animation lasts, so the progress group
            // does not fade while the number is still climbing.
            after(countUpTime, Step::fadeProgress);
            return;
        }
        case Step::fadeProgress:
            animate(Animated::progressGroup, OutcomeAnimation::easeOut(0.3));
            progressGroupVisible_ = false;
            changed();
            // The branch of the sequence is chosen here, not at the count-up, so a change of
            // outcome during the count is still taken into account.
            after(0.1, figure ? Step::subtitle : Step::outcome);
            return;
        case Step::subtitle:
            // Already set by the count-up if there was a figure then; set again for an outcome
            // that gained its figure in between.
            showsTimeTagline_ = true;
            animate(Animated::subtitle, OutcomeAnimation::easeInOut(0.3));
            subtitleShowsComplete_ = true;
            changed();
            after(0.15, Step::checkmark);
            return;
        case Step::checkmark:
            // Arming alone throws nothing: showsConfetti() still asks for a fully cleared outcome,
            // enough bytes and no reduced motion.
            confettiArmed_ = true;
            animate(Animated::checkmark, OutcomeAnimation::spring(0.35, 0.7));
            checkmarkVisible_ = true;
            checkmarkScale_ = 1;
            animate(Animated::stroke, OutcomeAnimation::easeInOut(0.6));
            checkmarkProgress_ = 1;
            changed();
            after(0.2, Step::lines);
            return;
        case Step::lines:
            animate(Animated::lines, OutcomeAnimation::easeInOut(0.3));
            completionLinesVisible_ = true;
            if (session_->elapsedSeconds() < 3) {
                // A counter rather than a flag, so each flash is a new value that the view can
                // tell from the last.
                ++boltFlashToken_;
            }
            changed();
            after(0.15, Step::reveal);
            return;
        case Step::outcome:
            animate(Animated::header, OutcomeAnimation::easeInOut(0.3));
            // Until this is set headerKind() answers figure, so this line is what swaps the number
            // for the panel or message of an outcome without one.
            completionHeaderShown_ = true;
            changed();
            after(0.3, Step::reveal);
            return;
        case Step::reveal:
            animate(Animated::header, OutcomeAnimation::easeInOut(0.3));
            animate(Animated::footer, OutcomeAnimation::easeInOut(0.3));
            // Settled before the footer becomes visible, so a nudge comes in with it and does not
            // push it about afterwards.
            resolveSupportNudge();
            completionHeaderShown_ = true;
            headerAnchoredToTop_ = wantsHeaderAtTop(*session_);
            footerVisible_ = true;
            // A retry may have ended while the steps were running, and sessionChanged left that to
            // this point because the footer was still hidden.
            reconcileHeaderWithOutcome();
            sequenceStep_ = {};
            changed();
            return;
        default:
            return;
    }
}

// Brings the header in line with an outcome that a retry has changed. If nothing was cleared at
// first, the sequence skipped the subtitle, checkmark and lines; once a retry frees something the
// header becomes a figure, and those parts must be made up for here.
void CleaningOutcomeState::reconcileHeaderWithOutcome() {
    const auto transition =
        options_.reduceMotion ? OutcomeAnimation::none() : OutcomeAnimation::easeInOut(0.3);
    if (showsFigure(session_->outcome()) && !checkmarkVisible_) {
        // The stroke and the subtitle jump to their end state because they belong to parts that
        // are just fading in; animating them as well would show the old "of" text or a half-drawn
        // mark during the fade.
        animate(Animated::stroke, OutcomeAnimation::none());
        showsTimeTagline_ = true;
        checkmarkProgress_ = 1;
        checkmarkScale_ = 1;
        animate(Animated::subtitle, OutcomeAnimation::none());
        subtitleShowsComplete_ = true;
        animate(Animated::checkmark, transition);
        animate(Animated::lines, transition);
        checkmarkVisible_ = true;
        completionLinesVisible_ = true;
    }
    animate(Animated::header, transition);
    headerAnchoredToTop_ = wantsHeaderAtTop(*session_);
}

// ---- Derived values ----

bool CleaningOutcomeState::isComplete() const {
    return session_->phase() == Phase::complete;
}

// What the header shows at this moment: the figure while cleaning and during the sequence, and the
// outcome's own kind once the sequence has let it appear.
CleaningOutcomeState::HeaderKind CleaningOutcomeState::headerKind() const {
    if (!isComplete() || !completionHeaderShown_) {
        return HeaderKind::figure;
    }
    return settledHeaderKind();
}

// The kind the outcome leads to, whatever the sequence has shown so far. When nothing was cleared,
// a single administrator failure among others is enough to make the administrator panel the
// header.
CleaningOutcomeState::HeaderKind CleaningOutcomeState::settledHeaderKind() const {
    switch (session_->outcome()) {
        case CleanOutcome::allCleared:
        case CleanOutcome::partlyCleared:
            return HeaderKind::figure;
        case CleanOutcome::nothingCleared:
            return hasAdministratorFailures() ? HeaderKind::administrator : HeaderKind::failed;
        case CleanOutcome::allSkipped:
            return HeaderKind::keptForSafety;
        case CleanOutcome::nothingToClean:
            return HeaderKind::nothingToClean;
    }
    return HeaderKind::figure;
}

// Decides whether the header makes room for failure rows below it. Administrator failures alone do
// not move it, as their panel has a place in the header or the footer.
bool CleaningOutcomeState::wantsHeaderAtTop(const DeletionSession& session) {
    if (session.phase() != Phase::complete) {
        return false;
    }
    const auto& failures = session.failedItems();
    const auto administrator =
        static_cast<std::size_t>(std::count_if(failures.begin(), failures.end(), isAdministrator));
    const std::size_t other = failures.size() - administrator;
    switch (session.outcome()) {
        case CleanOutcome::allCleared:
        case CleanOutcome::nothingToClean:
            return false;
        case CleanOutcome::partlyCleared:
        case CleanOutcome::allSkipped:
            return other >= 1;
        case CleanOutcome::nothingCleared:
            // A lone ordinary failure is told by the header itself and gets no row, so it takes
            // two to need the room. Beside an administrator panel even one needs a row: 0 and 1
            // stays centred, 0 and 2 or 1 and 1 goes to the top.
            return administrator > 0 ? other >= 1 : other >= 2;
    }
    return false;
}

// The outcome is read at each call, so a clean whose last failure a retry clears after arming can
// qualify as well.
bool CleaningOutcomeState::showsConfetti() const {
    return confettiArmed_ && session_->outcome() == CleanOutcome::allCleared &&
           session_->finalBytesMovedToTrash() >= confettiThresholdBytes && !options_.reduceMotion;
}

// Compares the planned total while cleaning and the amount really moved afterwards, so the
// comparison can change at completion if items failed.
std::int64_t CleaningOutcomeState::comparisonBytes() const {
    return isComplete() ? session_->finalBytesMovedToTrash() : session_->totalBytes();
}

// True during the whole cleaning phase, before anything has moved, so the space is there from the
// start. After it, at least one item must have gone to the Trash.
bool CleaningOutcomeState::reservesTrashDisclaimerSpace() const {
    return session_->phase() == Phase::cleaning || session_->movedToTrashCount() >= 1;
}

bool CleaningOutcomeState::showsTrashOwnershipWarning() const {
    return isComplete() && session_->trashOwnershipWarning();
}

std::vector<std::string> CleaningOutcomeState::notes() const {
    return isComplete() ? session_->notes() : std::vector<std::string>{};
}

// Follows the sequence's flag and not the phase, so the wording changes together with the
// subtitle's animation instead of the moment the session ends.
std::string CleaningOutcomeState::subtitleText() const {
    if (subtitleShowsComplete_) {
        return session_->removalWording();
    }
    return Bundle::localizedFormat("of %@", {formatBytes(session_->totalBytes())});
}

std::string CleaningOutcomeState::currentItemText() const {
    if (const auto& name = session_->currentItemName()) {
        return Bundle::localizedFormat("Cleaning %@…", {*name});
    }
    return Bundle::localizedString("Cleaning…");
}

std::string CleaningOutcomeState::progressAccessibilityLabel() const {
    return Bundle::localizedFormat(
        "Cleaning, %@ of %@", {formatBytes(displayedBytes_), formatBytes(session_->totalBytes())});
}

// Given for a partial result alone, where the figure does not tell how many items were left: 3
// removed of 5 attempted gives "3 of 5 items cleaned". The numbers are passed as text although the
// pattern says %lld.
std::optional<std::string> CleaningOutcomeState::itemsCleanedLine() const {
    if (!isComplete() || session_->outcome() != CleanOutcome::partlyCleared) {
        return std::nullopt;
    }
    return Bundle::localizedFormat(
        "%lld of %lld items cleaned",
        {std::to_string(session_->removedCount()), std::to_string(session_->attemptedCount())});
}

std::optional<OnboardingSizeComparisonItem> CleaningOutcomeState::sizeComparison() const {
    return SizeComparisonCatalog::item(comparisonBytes());
}

std::string CleaningOutcomeState::timeText() const {
    return TimeTagline::timeText(session_->elapsedSeconds());
}

// Uses the same 3-second limit as the bolt flash in the constructor and in the sequence; they have
// to change together.
bool CleaningOutcomeState::isFastClean() const {
    return session_->elapsedSeconds() < 3.0;
}

// Text for the header now on screen. heard() passes the settled kind to the other overload
// instead, to get the final text before the sequence has reached it.
std::optional<CleaningOutcomeState::Outcome> CleaningOutcomeState::outcomeHeader() const {
    return outcomeHeader(headerKind());
}

std::optional<CleaningOutcomeState::Outcome> CleaningOutcomeState::outcomeHeader(
    HeaderKind kind) const {
    const auto others = otherFailures();
    // Points into the local copy of the failures, so it must not leave this method. It is null for
    // none as well as for several, and the texts then fall back to the count.
    const CleanFailureItem* single = others.size() == 1 ? &others.front() : nullptr;
    const auto count = std::to_string(others.size());
    switch (kind) {
        case HeaderKind::failed: {
            Outcome header;
            header.badgeSymbol = "exclamationmark";
            if (single) {
                header.title = Bundle::localizedFormat("Couldn't remove %@", {single->displayName});
                header.subtitle = explanation(single->reason);
                // The id is in the set when the last retry left the failure with the same reason,
                // and it is taken out when a new retry starts, so the note goes away while one
                // runs.
                if (retryFailedIDs_.count(single->id) != 0) {
                    header.note = Bundle::localizedString("Tried again, still couldn't remove it.");
                }
            } else {
                header.title = Bundle::localizedString("Nothing was cleaned");
                header.subtitle =
                    Bundle::localizedFormat("%lld items couldn't be removed", {count});
            }
            return header;
        }
        // The values are given by position: title, subtitle, note, badge symbol. A field added in
        // between would shift them.
        case HeaderKind::keptForSafety:
            return Outcome{
                Bundle::localizedString("Nothing was cleaned"),
                single ? Bundle::localizedFormat("Glimbrook kept %@ to stay on the safe side.",
                                                 {single->displayName})
                       : Bundle::localizedFormat(
                             "Glimbrook kept %lld items to stay on the safe side.", {count}),
                std::nullopt, "hand.raised"};
        case HeaderKind::nothingToClean:
            return Outcome{
                Bundle::localizedString("Nothing left to clean"),
                Bundle::localizedString(
                    "Everything you picked was already gone, so there was nothing to move."),
                std::nullopt, "checkmark"};
        // These two kinds have their own display, the byte figure and the administrator panel, so
        // there is no message to build.
        case HeaderKind::figure:
        case HeaderKind::administrator:
            break;
    }
    return std::nullopt;
}

// The overlay's content as a title and lines of text. Once the session is complete it takes the
// settled kind and the final byte count, so a listener gets the result at once and need not wait
// for the animated steps.
CleaningOutcomeState::Heard CleaningOutcomeState::heard() const {
    Heard heard;
    if (!isComplete()) {
        heard.title = formatBytes(displayedBytes_);
        heard.lines.push_back(progressAccessibilityLabel());
        return heard;
    }
    // Leaves out missing and empty lines, so the calls below can pass an optional text without
    // checking it first.
    const auto add = [&heard](std::optional<std::string> line) {
        if (line && !line->empty()) {
            heard.lines.push_back(std::move(*line));
        }
    };
    const HeaderKind kind = settledHeaderKind();
    if (kind == HeaderKind::figure) {
        heard.title = formatBytes(session_->finalBytesMovedToTrash());
        add(session_->removalWording());
        add(itemsCleanedLine());
        const auto comparison = sizeComparison();
        add(comparison ? std::optional(comparison->displayLabel) : std::nullopt);
        add(Bundle::localizedFormat("done in %@", {timeText()}));
    } else if (kind == HeaderKind::administrator) {
        const auto panel = administratorPanel();
        heard.title = panel.title;
        add(panel.explanation);
    } else if (const auto header = outcomeHeader(kind)) {
        heard.title = header->title;
        add(header->subtitle);
        add(header->note);
    }
    // The session is complete at this point, so the condition comes down to at least one item
    // having been moved to the Trash.
    add(reservesTrashDisclaimerSpace() ? std::optional(trashDisclaimer()) : std::nullopt);
    add(showsTrashOwnershipWarning() ? std::optional(ownershipWarning()) : std::nullopt);
    for (const auto& note : notes()) {
        add(note);
    }
    return heard;
}

std::string CleaningOutcomeState::trashDisclaimer() {
    return Bundle::localizedString("Empty your Trash to reclaim this space.");
}

std::string CleaningOutcomeState::ownershipWarning() {
    return Bundle::localizedString("Emptying the Trash may ask for your password.");
}

// ---- Failures ----

std::vector<CleanFailureItem> CleaningOutcomeState::administratorFailures() const {
    // Returns copies in the session's order. Together with otherFailures() it splits the failures
    // in two, so each item turns up in exactly one of the lists.
    std::vector<CleanFailureItem> found;
    for (const auto& item : session_->failedItems()) {
        if (isAdministrator(item)) {
            found.push_back(item);
        }
    }
    return found;
}

bool CleaningOutcomeState::hasAdministratorFailures() const {
    const auto& failures = session_->failedItems();
    return std::any_of(failures.begin(), failures.end(), isAdministrator);
}

std::vector<CleanFailureItem> CleaningOutcomeState::otherFailures() const {
    std::vector<CleanFailureItem> found;
    for (const auto& item : session_->failedItems()) {
        if (!isAdministrator(item)) {
            found.push_back(item);
        }
    }
    return found;
}

// When the header already names the only failure and explains it, a row would say the same again,
// so the card stays empty. The footer then offers that failure's action.
std::vector<CleanFailureItem> CleaningOutcomeState::failureCardRows() const {
    auto others = otherFailures();
    if (headerKind() == HeaderKind::failed && others.size() == 1) {
        return {};
    }
    return others;
}

// Builds the card from nothing; starting from an empty card there is no row to keep, so the list
// of rebuilt ids is of no interest.
CleanFailureCard::Card CleaningOutcomeState::failureCard() const {
    std::vector<UUID> rebuilt;
    return failureCard({}, rebuilt);
}

CleanFailureCard::Card CleaningOutcomeState::failureCard(CleanFailureCard::Card previous,
                                                         std::vector<UUID>& rebuilt) const {
    // The card gets its own heading only under a figure or the administrator panel. The failed and
    // kept-for-safety headers already speak of these items, and a second count would repeat them.
    const HeaderKind kind = headerKind();
    return CleanFailureCard::update(std::move(previous), failureCardRows(),
                                    kind == HeaderKind::figure || kind == HeaderKind::administrator,
                                    retryingFailureIDs_, retryFailedIDs_, rebuilt);
}

bool CleaningOutcomeState::showsAdministratorPanel() const {
    return isComplete() && hasAdministratorFailures();
}

// With the administrator kind the panel is the header itself, so it is not shown a second time
// among the results.
bool CleaningOutcomeState::administratorPanelInResults() const {
    return showsResultsBlock() && headerKind() != HeaderKind::administrator &&
           hasAdministratorFailures();
}

// The place for a figure that stays centred, such as a partial result whose failures all need an
// administrator. If ordinary failures move the header to the top, this answers no.
bool CleaningOutcomeState::administratorPanelInFooter() const {
    return isComplete() && completionHeaderShown_ && !headerAnchoredToTop_ &&
           headerKind() == HeaderKind::figure && hasAdministratorFailures();
}

NeedsAdministratorPanel CleaningOutcomeState::administratorPanel() const {
    const auto items = administratorFailures();
    // Without a helper service the panel is made from a default preference, so it can still be
    // shown.
    const HelperPreference helper =
        services_.helper ? services_.helper->preference() : HelperPreference{};
    // One running retry is enough to mark the whole panel as working, since its button acts on all
    // its items.
    const bool working = std::any_of(items.begin(), items.end(), [this](const auto& item) {
        return retryingFailureIDs_.count(item.id) != 0;
    });
    NeedsAdministratorPanel panel = NeedsAdministratorPanel::make(
        items, helper.isEnabled, helper.isUnresponsive, helper.needsApproval, working,
        HelperRegistrationProblem::of(helper));
    panel.revealNote = administratorRevealNote_;
    return panel;
}

// Looks the id up in the session's present list and returns a copy. An empty answer means the
// failure is no longer there, which is how the retry code recognises an item that was settled
// meanwhile.
std::optional<CleanFailureItem> CleaningOutcomeState::failure(const UUID& id) const {
    for (const auto& item : session_->failedItems()) {
        if (item.id == id) {
            return item;
        }
    }
    return std::nullopt;
}

// ---- Retries ----

void CleaningOutcomeState::retryFailure(const CleanFailureItem& failure) {
    if (failure.isMacOSInstallLeftover()) {
        // Leftovers go together, in one batch.
        std::vector<CleanFailureItem> leftovers;
        for (const auto& item : session_->failedItems()) {
            if (item.isMacOSInstallLeftover() && showsRetry(item.reason)) {
                leftovers.push_back(item);
            }
        }
        retryInstallLeftovers(leftovers);
        return;
    }
    // An item that is already being retried is left alone, so a double click or a second trigger
    // cannot start the same removal twice.
    if (retryingFailureIDs_.count(failure.id) != 0 || !services_.retryCleanFailure) {
        return;
    }
    // The marks change before the retry is started, so the redraw in startRetry already shows the
    // row as running and without its old "tried again" note.
    retryFailedIDs_.erase(failure.id);
    retryingFailureIDs_.insert(failure.id);
    startRetry({failure}, services_.retryCleanFailure(failure, session_));
}

void CleaningOutcomeState::retryInstallLeftovers(const std::vector<CleanFailureItem>& items) {
    if (items.empty() || !services_.retryInstallLeftoverFailures) {
        return;
    }
    // One leftover already under way stops the whole batch, as they go together. All are checked
    // before the first is marked; otherwise an early return could leave rows marked as running
    // with no retry behind them.
    for (const auto& item : items) {
        if (retryingFailureIDs_.count(item.id) != 0) {
            return;
        }
    }
    for (const auto& item : items) {
        retryFailedIDs_.erase(item.id);
        retryingFailureIDs_.insert(item.id);
    }
    startRetry(items, services_.retryInstallLeftoverFailures(items, session_));
}

void CleaningOutcomeState::startRetry(std::vector<CleanFailureItem> items,
                                      MainTask<std::optional<std::int64_t>> task) {
    // Reported before spawning, so the running mark is announced before the retry can finish. The
    // queue uses spawnRetry directly, because it has reported its marks for all rows at once.
    changed();
    spawnRetry(std::move(items), std::move(task));
}

void CleaningOutcomeState::spawnRetry(std::vector<CleanFailureItem> items,
                                      MainTask<std::optional<std::int64_t>> task) {
    std::weak_ptr<bool> alive = alive_;
    // The continuation keeps its own copies of the items, since the session's list may have
    // changed by the time the retry ends. It checks the flag because the retry can outlast the
    // overlay.
    auto then = [this, alive, items = std::move(items)](std::optional<std::int64_t> freed) {
        if (auto living = alive.lock(); living && *living) {
            finishRetry(items, freed);
        }
    };
    if (services_.retryScope) {
        services_.retryScope->spawn(awaitRetry(std::move(task), std::move(then)));
    }
}

// An empty result means the retry changed nothing; a number, even 0, means it did. The amount is
// added to the displayed figure, so 500 bytes shown and 120 freed count on to 620.
void CleaningOutcomeState::finishRetry(const std::vector<CleanFailureItem>& items,
                                       std::optional<std::int64_t> freed) {
    for (const auto& item : items) {
        retryingFailureIDs_.erase(item.id);
    }
    if (!freed) {
        noteRetryChangedNothing(items);
    } else {
        animate(Animated::figure,
                options_.reduceMotion ? OutcomeAnimation::none() : OutcomeAnimation::easeOut(0.3));
        displayedBytes_ += *freed;
    }
    changed();
}

void CleaningOutcomeState::noteRetryChangedNothing(const std::vector<CleanFailureItem>& items) {
    for (const auto& item : items) {
        // These two reasons get no "tried again" mark, since trying again is not what they lack.
        if (item.reason == CleanFailureReason::needsAdministrator ||
            item.reason == CleanFailureReason::needsAdministratorAccount) {
            continue;
        }
        // Marks an item only if it is still there for the same reason. One that is gone needs no
        // note, and one with a new reason has a new explanation that the user has not seen yet.
        if (auto now = failure(item.id); now && now->reason == item.reason) {
            retryFailedIDs_.insert(item.id);
        }
    }
}

void CleaningOutcomeState::retryAllFailures() {
    // Must be read before items are added. If the queue still held some, its next turn is already
    // posted, and starting here as well would run two chains over the same queue.
    const bool wasIdle = queuedRetries_.empty();
    for (const auto& item : otherFailures()) {
        if (!showsRetry(item.reason)) {
            continue;
        }
        if (item.isMacOSInstallLeftover()) {
            // The first leftover takes the other retryable ones along; for the rest of them this
            // call finds the batch running and does nothing.
            retryFailure(item);
        } else if (retryingFailureIDs_.count(item.id) == 0 && services_.retryCleanFailure) {
            retryFailedIDs_.erase(item.id);
            // Every row is marked as running now although its retry may start some turns later, so
            // the whole card reacts to the click at once and queued items cannot be started
            // separately.
            retryingFailureIDs_.insert(item.id);
            queuedRetries_.push_back(item);
        }
    }
    changed();
    if (wasIdle) {
        startQueuedRetries();
    }
}

void CleaningOutcomeState::startQueuedRetries() {
    bool dropped = false;
    // Starts at most retriesPerTurn retries in one turn, so a long list does not hold up the
    // window. The count rises only for a real start, so dropped items do not use up the turn's
    // share.
    for (std::size_t started = 0; started < retriesPerTurn && !queuedRetries_.empty();) {
        CleanFailureItem item = std::move(queuedRetries_.front());
        queuedRetries_.pop_front();
        // A row the session resolved meanwhile has nothing left to retry.
        if (!failure(item.id)) {
            // No retry will run for this item, so finishRetry will not clear its mark; it has to
            // go here.
            retryingFailureIDs_.erase(item.id);
            dropped = true;
            continue;
        }
        // The task is created first because the next line moves the item away. The queue holds
        // items only if retryCleanFailure was set when they were added, so it is called without
        // another check.
        auto task = services_.retryCleanFailure(item, session_);
        spawnRetry({std::move(item)}, std::move(task));
        ++started;
    }
    if (dropped) {
        changed();
    }
    if (queuedRetries_.empty()) {
        return;
    }
    // The next slice runs on the app's own loop (the overlay's timer actor
    // may be a test's virtual clock), after whatever the window has to draw.
    std::weak_ptr<bool> alive = alive_;
    MainActor::postIfInstalled([this, alive] {
        if (auto living = alive.lock(); living && *living) {
            startQueuedRetries();
        }
    });
}

// Walks over a copy of the failures, so a session that changes its list during a retry does not
// disturb the loop. Leftovers are collected and sent as one batch of administrator items.
void CleaningOutcomeState::retryAdministratorFailures() {
    std::vector<CleanFailureItem> leftovers;
    for (const auto& item : administratorFailures()) {
        if (item.isMacOSInstallLeftover()) {
            leftovers.push_back(item);
        } else {
            retryFailure(item);
        }
    }
    retryInstallLeftovers(leftovers);
}

void CleaningOutcomeState::handleAdministratorAction() {
    if (!services_.helper) {
        return;
    }
    services_.helper->refresh();
    // A refresh that turned the helper on has already retried through the
    // change handler; the retries ignore a second start.
    if (services_.helper->preference().isEnabled) {
        // If the helper is on, the panel's button means "try again". If it is off, it asks for the
        // helper to be turned on, and helperChanged starts the retries once that shows as enabled.
        retryAdministratorFailures();
    } else {
        services_.helper->setEnabled(true);
    }
}

// Acts on the first administrator item, even if the panel lists several.
void CleaningOutcomeState::revealAdministratorItemInFinder() {
    const auto items = administratorFailures();
    if (items.empty() || !services_.revealInFinder) {
        return;
    }
    // The note from an earlier attempt goes before the new one starts, so it is not read as the
    // answer to this click.
    if (administratorRevealNote_) {
        administratorRevealNote_.reset();
        changed();
    }
    // The file manager shows the app in the folder that holds it; when
    // nothing did, the panel names that folder.
    const std::string folder = std::filesystem::path(items.front().path).parent_path().string();
    std::weak_ptr<bool> alive = alive_;
    services_.revealInFinder(items.front().path, [this, alive, folder](bool taken) {
        if (auto living = alive.lock(); !living || !*living) {
            return;
        }
        administratorRevealNote_ =
            taken ? std::nullopt
                  : std::optional<std::string>(DesktopHandOff::folderNotShownNote(folder));
        changed();
    });
}

// Passes an empty callback: unlike the administrator panel, a row has no note to show when the
// folder did not open.
void CleaningOutcomeState::showFailureInFinder(const CleanFailureItem& failure) {
    if (services_.revealInFinder) {
        services_.revealInFinder(failure.path, {});
    }
}

void CleaningOutcomeState::openFullDiskAccessSettings() {
    if (services_.openFullDiskAccessSettings) {
        services_.openFullDiskAccessSettings();
    }
}

// ---- Footer ----

std::optional<CleaningOutcomeState::FooterAction> CleaningOutcomeState::footerAction() const {
    // Offered under the failed header alone. For a single failure the first match wins: retry,
    // then opening the settings, then removal in Finder, and nothing if none applies.
    if (headerKind() != HeaderKind::failed) {
        return std::nullopt;
    }
    const auto others = otherFailures();
    if (others.size() == 1) {
        const auto& only = others.front();
        if (showsRetry(only.reason)) {
            return FooterAction{FooterAction::Kind::retry, only, 0};
        }
        if (showsOpenSettings(only.reason)) {
            return FooterAction{FooterAction::Kind::openSettings, std::nullopt, 0};
        }
        if (only.offersFinderRemoval()) {
            return FooterAction{FooterAction::Kind::showInFinder, only, 0};
        }
        return std::nullopt;
    }
    const auto retryable = std::count_if(others.begin(), others.end(),
                                         [](const auto& item) { return showsRetry(item.reason); });
    // From two on, one button for all saves clicks. With three failures of which one can be
    // retried there is no footer action; that row has its own retry button.
    if (retryable >= 2) {
        return FooterAction{FooterAction::Kind::retryAll, std::nullopt, retryable};
    }
    return std::nullopt;
}

std::string CleaningOutcomeState::footerActionTitle() const {
    const auto action = footerAction();
    if (!action) {
        return {};
    }
    // Only the retry and Finder kinds carry a failure, so it may be read for those and not for the
    // other two.
    switch (action->kind) {
        case FooterAction::Kind::retry:
            return retryTitle(action->failure->reason);
        case FooterAction::Kind::retryAll:
            return Bundle::localizedFormat("Retry %lld items", {std::to_string(action->count)});
        case FooterAction::Kind::showInFinder:
            return Bundle::localizedString("Remove in Finder instead");
        case FooterAction::Kind::openSettings:
            return Bundle::localizedString("Open Settings");
    }
    return {};
}

void CleaningOutcomeState::performFooterAction() {
    // Worked out anew at the click and not kept from the last drawing, so the action fits the
    // failures as they are now.
    const auto action = footerAction();
    if (!action || !footerActionEnabled()) {
        return;
    }
    switch (action->kind) {
        case FooterAction::Kind::retry:
            retryFailure(*action->failure);
            break;
        case FooterAction::Kind::retryAll:
            retryAllFailures();
            break;
        case FooterAction::Kind::showInFinder:
            showFailureInFinder(*action->failure);
            break;
        case FooterAction::Kind::openSettings:
            openFullDiskAccessSettings();
            break;
    }
}

void CleaningOutcomeState::done() {
    if (doneEnabled() && options_.onDone) {
        options_.onDone();
    }
}

// ---- Support nudge ----

void CleaningOutcomeState::resolveSupportNudge() {
    // Runs at the end of the sequence or when a settled card appears. A nudge already chosen is
    // kept, so another call cannot swap it or record it twice.
    if (!options_.allowsSupportNudge || supportMilestoneBytes_ || supportFooterLine_) {
        return;
    }
    // A clean that left any failure gets no nudge, and the choice needs the stored defaults, a
    // clock and the lifetime total.
    if (!session_->failedItems().empty() || !services_.defaults || !services_.now ||
        !services_.lifetimeMovedToTrashBytes) {
        return;
    }
    UserDefaults& defaults = *services_.defaults;
    // Without a donation page there is nothing to nudge towards.
    if (!SupportNudge::url(defaults)) {
        return;
    }
    const std::int64_t lifetime = services_.lifetimeMovedToTrashBytes();
    const std::int64_t clean = session_->finalBytesMovedToTrash();
    const auto now = services_.now();
    animate(Animated::header,
            options_.reduceMotion ? OutcomeAnimation::none() : OutcomeAnimation::easeInOut(0.3));
    // A milestone comes first and ends the method, so the card and the footer line are not shown
    // together. It is recorded as shown as soon as it is chosen.
    if (auto milestone = SupportNudge::milestone(lifetime, clean, defaults)) {
        SupportNudge::recordShown(*milestone, now, defaults);
        supportMilestoneBytes_ = milestone;
        return;
    }
    if (SupportNudge::showsFooterLink(clean, now, defaults)) {
        supportFooterLine_ = SupportNudge::selectLine(
            SupportNudge::CleanFacts{clean, session_->movedToTrashCount(), lifetime}, now,
            defaults);
    }
}

// Falls back to 0 if no milestone was chosen, so the text can be asked for at any time.
std::string CleaningOutcomeState::supportCardText() const {
    return Bundle::localizedFormat("Over %@ cleaned up with Glimbrook",
                                   {formatBytes(supportMilestoneBytes_.value_or(0))});
}

void CleaningOutcomeState::openSupportLink() {
    if (!services_.defaults) {
        return;
    }
    // Looked up again at the click; if there is no page by now, nothing is recorded and the link
    // does not count as opened.
    const auto url = SupportNudge::url(*services_.defaults);
    if (!url) {
        return;
    }
    SupportNudge::recordLinkOpened(*services_.defaults);
    if (services_.openURL) {
        services_.openURL(*url);
    }
    animate(Animated::supportLink,
            options_.reduceMotion ? OutcomeAnimation::none() : OutcomeAnimation::easeInOut(0.25));
    supportLinkOpened_ = true;
    changed();
}

}  // namespace vorlo
