/*
 * Runs a clean of the safe items started from the overview and keeps the state that shows it.
 * Beginning claims the target paths and may open a live session; the clean then runs in a spawned
 * task while a second one hides the rows step by step. The run ends either in a completed session
 * or in a full reset. The set of target paths doubles as the busy mark: while it holds anything,
 * another clean cannot begin.
 */
#include "core/Store/VorloStore.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {

namespace {

// The pause between two rows leaving the lists.
constexpr auto kRowRemovalStep = std::chrono::milliseconds(80);

}  // namespace

// The state is claimed before the task is spawned, so a second call made meanwhile is refused with
// nullopt. The returned future shares its result with the copy given to the task.
std::optional<MainFuture<ScheduledCleaningSummary>> VorloStore::cleanSafeItemsFromOverview(
    bool reduceMotion) {
    auto candidates = manualSafeCleanupCandidates(true);
    if (!beginInteractiveSafeCleanup(candidates, reduceMotion, !onboardingCelebrationPending())) {
        return std::nullopt;
    }
    MainFuture<ScheduledCleaningSummary> result;
    tasks_.spawn(runOverviewSafeCleanup(std::move(candidates), result));
    return result;
}

MainTask<void> VorloStore::runOverviewSafeCleanup(std::vector<DeletionCandidate> candidates,
                                                  MainFuture<ScheduledCleaningSummary> result) {
    // Kept in a local because cancelInteractiveSafeCleanup may reset the member while the clean is
    // awaited.
    auto buffer = interactiveSafeCleanupProgressBuffer_;
    auto summary = co_await performManualSafeCleanNow(std::move(candidates), buffer);
    publishOnboardingCelebrationIfNeeded(summary.bytesMovedToTrash);
    if (summary.skippedForAnotherClean) {
        // Refused, not empty: the user is told why nothing was cleaned rather
        // than shown an outcome with nothing in it.
        assign(errorMessage_, std::optional<std::string>(anotherCleanRunningMessage()));
    }
    // The message was cleared when the cleanup began, so one found here was set since then.
    if (errorMessage_) {
        cancelInteractiveSafeCleanup();
    } else {
        completeInteractiveSafeCleanup(summary);
    }
    // Set last, once the session and lists are in their final state; the summary is moved from
    // here.
    result.set(std::move(summary));
}

bool VorloStore::beginInteractiveSafeCleanup(const std::vector<DeletionCandidate>& candidates,
                                             bool reduceMotion, bool presentsLiveSession) {
    auto paths = uniqueStandardizedPaths(candidates);
    // Refuses before changing anything: a deletion is running, an earlier cleanup still holds its
    // targets, or there is nothing to clean.
    if (isDeleting_ || !interactiveSafeCleanupTargetPaths_.empty() || paths.empty()) {
        return false;
    }
    assign(errorMessage_, std::optional<std::string>());
    interactiveSafeCleanupRemovalTask_.cancel();
    interactiveSafeCleanupMovedToTrashBytes_.reset();
    interactiveSafeCleanupTargetPaths_ = std::set<std::string>(paths.begin(), paths.end());
    interactiveCleanupStartedAt_ = now_();
    if (presentsLiveSession) {
        std::int64_t totalBytes = 0;
        // Counts one candidate per path: two candidates of 40 bytes for the same path add 40,
        // matching the single path in the item count.
        for (const auto& candidate : firstCandidatePerStandardizedPath(candidates)) {
            totalBytes += candidate.sizeBytes;
        }
        interactiveSafeCleanupSession_ = DeletionSession::live(
            totalBytes, static_cast<std::int64_t>(paths.size()), *interactiveCleanupStartedAt_);
        interactiveSafeCleanupProgressBuffer_ = std::make_shared<DeletionProgressBuffer>();
        interactiveSafeCleanupProgressPoller_ =
            interactiveSafeCleanupSession_->pollProgress(interactiveSafeCleanupProgressBuffer_);
    }
    // With reduced motion every target counts as removed at once, and no hiding task is spawned.
    if (reduceMotion) {
        interactiveSafeCleanupRemovedPaths_ = interactiveSafeCleanupTargetPaths_;
    } else {
        interactiveSafeCleanupRemovedPaths_.clear();
        interactiveSafeCleanupRemovalTask_ =
            tasks_.spawn(hideInteractiveRowsOneByOne(std::move(paths)));
    }
    didChange();
    return true;
}

// The first row goes at once and the rest follow at 80 ms steps, so the eleventh leaves after
// about 0.8 seconds. The pace is independent of the actual deletions.
MainTask<void> VorloStore::hideInteractiveRowsOneByOne(std::vector<std::string> paths) {
    for (auto& path : paths) {
        if (currentTaskIsCancelled()) {
            co_return;
        }
        interactiveSafeCleanupRemovedPaths_.insert(std::move(path));
        didChange();
        if (!co_await sleepFor(kRowRemovalStep)) {
            co_return;
        }
    }
}

// Keeps the target paths, so the cleaned rows stay hidden and a new cleanup stays refused until
// cancelInteractiveSafeCleanup clears them.
void VorloStore::completeInteractiveSafeCleanup(const ScheduledCleaningSummary& summary) {
    if (onboardingCelebrationPending()) {
        cancelInteractiveSafeCleanup();
        return;
    }
    // Having a value, even 0, is what marks the cleanup as no longer in progress.
    interactiveSafeCleanupMovedToTrashBytes_ = summary.bytesMovedToTrash;
    if (interactiveSafeCleanupProgressPoller_) {
        interactiveSafeCleanupProgressPoller_->cancel();
    }
    interactiveSafeCleanupProgressPoller_.reset();
    interactiveSafeCleanupProgressBuffer_.reset();
    // Falls back to the summary's own elapsed time when no start was kept.
    auto elapsedSince = [&](std::optional<std::chrono::system_clock::time_point> start) {
        return start ? std::chrono::duration<double>(now_() - *start).count()
                     : summary.elapsedSeconds;
    };
    auto& session = interactiveSafeCleanupSession_;
    if (session && session->isLiveRun()) {
        if (session->phase() != DeletionSession::Phase::complete) {
            session->completeRun(summary.bytesMovedToTrash, elapsedSince(session->startedAt()),
                                 summary.failedItems, summary.movedToTrashCount, 0);
        }
    } else {
        // Without a live session a finished one is built from the summary, so `session` is set by
        // the time a note is added below.
        session = DeletionSession::completed(
            summary.bytesMovedToTrash, elapsedSince(interactiveCleanupStartedAt_),
            summary.movedToTrashCount, 0, summary.failedItems, interactiveCleanupStartedAt_);
    }
    if (summary.recordingFailure) {
        session->addNote(unrecordedCleanNote(*summary.recordingFailure));
    }
    interactiveCleanupStartedAt_.reset();
    didChange();
}

// Drops everything the cleanup holds. With the targets empty, rows hidden so far show again if
// still listed, and the next cleanup may begin.
void VorloStore::cancelInteractiveSafeCleanup() {
    interactiveSafeCleanupRemovalTask_.cancel();
    interactiveSafeCleanupRemovalTask_ = {};
    if (interactiveSafeCleanupProgressPoller_) {
        interactiveSafeCleanupProgressPoller_->cancel();
    }
    interactiveSafeCleanupProgressPoller_.reset();
    interactiveSafeCleanupProgressBuffer_.reset();
    interactiveCleanupStartedAt_.reset();
    interactiveSafeCleanupTargetPaths_.clear();
    interactiveSafeCleanupRemovedPaths_.clear();
    interactiveSafeCleanupMovedToTrashBytes_.reset();
    interactiveSafeCleanupSession_.reset();
    didChange();
}

bool VorloStore::isInteractiveSafeCleanupInProgress() const {
    return !interactiveSafeCleanupTargetPaths_.empty() &&
           !interactiveSafeCleanupMovedToTrashBytes_.has_value();
}

// True when at least one path is a target and every target among them has been hidden; other paths
// are ignored. With targets A and B and only A hidden, a row of A, B and C stays; once B is hidden
// it goes. Paths are compared as text, so they must be in standardized form.
bool VorloStore::isVisuallyRemovedBySafeCleanup(const std::vector<std::string>& paths) const {
    if (interactiveSafeCleanupTargetPaths_.empty()) {
        return false;
    }
    bool metTarget = false;
    for (const auto& path : paths) {
        if (interactiveSafeCleanupTargetPaths_.count(path) == 0) {
            continue;
        }
        if (interactiveSafeCleanupRemovedPaths_.count(path) == 0) {
            return false;
        }
        metTarget = true;
    }
    return metTarget;
}

}  // namespace vorlo
