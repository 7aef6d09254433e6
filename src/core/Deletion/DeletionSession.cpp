/*
 * Carries the figures of one clean from the progress buffer to the observers. While the removal
 * runs, a poller on the main actor waits, copies the buffer's snapshot into the session and waits
 * again. Completing the run stores the outcome and closes the session to further snapshots;
 * retries then adjust the outcome's figures and failure rows. Cancelling can come from another
 * thread, so the poller guards its own state with a mutex, while the session's fields have no lock
 * and rely on the main actor.
 */
#include "core/Deletion/DeletionSession.hpp"

#include <algorithm>

#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

namespace {

// The poller's loop, run as jobs on the main actor: wait one interval, copy,
// repeat. It holds the session weakly and the buffer strongly.
class Poller final : public DeletionProgressPoller, public std::enable_shared_from_this<Poller> {
  public:
    // The weak reference lets the session go away while a wait is pending; the strong one keeps
    // the buffer readable for the last copy.
    Poller(std::weak_ptr<DeletionSession> session, std::shared_ptr<DeletionProgressBuffer> buffer,
           MainActor& actor)
        : session_(std::move(session)), buffer_(std::move(buffer)), actor_(actor) {}

    // Kept out of the constructor because shared_from_this needs a shared_ptr that already owns
    // the poller.
    void start() {
        actor_.post([self = shared_from_this()] { self->begin(); });
    }

    void cancel() override {
        std::lock_guard guard(mutex_);
        // A repeated cancel, or one after the end, must not post another copy.
        if (cancelled_ || finished_) {
            cancelled_ = true;
            return;
        }
        cancelled_ = true;
        // When no wait is pending, either begin has not run or a copy is under way. Both look at
        // cancelled_ themselves, so setting the flag is enough.
        if (waiting_) {
            // The wait ends at once; one last copy follows on the main actor.
            waiting_ = false;
            pending_.cancel();
            actor_.post([self = shared_from_this()] { self->copyAndContinue(); });
        }
    }

    bool isFinished() const override {
        std::lock_guard guard(mutex_);
        return finished_;
    }

  private:
    void begin() {
        std::lock_guard guard(mutex_);
        // Cancelled before the first wait: the poller ends without copying anything.
        if (cancelled_) {
            finished_ = true;
            return;
        }
        waitLocked();
    }

    // The caller holds mutex_. Locking it again here would deadlock, as std::mutex is not
    // recursive.
    void waitLocked() {
        waiting_ = true;
        pending_ = actor_.postAfter(DeletionSession::progressPollInterval.chrono(),
                                    [self = shared_from_this()] { self->afterWait(); });
    }

    void afterWait() {
        {
            std::lock_guard guard(mutex_);
            if (!waiting_) {
                return;  // cancelled meanwhile; the final copy is already posted
            }
            waiting_ = false;
            pending_ = {};
        }
        // Called after the inner block has released mutex_, because the copy locks it again.
        copyAndContinue();
    }

    void copyAndContinue() {
        // The strong reference keeps the session alive until this copy is done.
        std::shared_ptr<DeletionSession> session = session_.lock();
        if (!session || session->phase() == DeletionSession::Phase::complete) {
            finish();
            return;
        }
        // Runs without mutex_, since it notifies observers and one of them may call cancel() or
        // isFinished() on this poller.
        session->applyProgress(buffer_->snapshot());
        std::lock_guard guard(mutex_);
        // Looked at after the copy, so a cancel that arrives while copying still leaves the latest
        // snapshot in the session.
        if (cancelled_) {
            finished_ = true;
            return;
        }
        waitLocked();
    }

    void finish() {
        std::lock_guard guard(mutex_);
        finished_ = true;
        waiting_ = false;
    }

    std::weak_ptr<DeletionSession> session_;
    std::shared_ptr<DeletionProgressBuffer> buffer_;
    MainActor& actor_;
    // Guards the three flags and pending_; the other members are not reassigned after
    // construction.
    mutable std::mutex mutex_;
    bool cancelled_ = false;
    bool finished_ = false;
    bool waiting_ = false;
    ScheduledWork pending_;
};

}  // namespace

DeletionSession::DeletionSession(std::int64_t totalBytes, std::int64_t totalItems, bool isLiveRun,
                                 std::optional<Clock::time_point> startedAt, Phase phase)
    : totalBytes_(totalBytes),
      totalItems_(totalItems),
      isLiveRun_(isLiveRun),
      startedAt_(startedAt),
      phase_(phase) {}

std::shared_ptr<DeletionSession> DeletionSession::live(std::int64_t totalBytes,
                                                       std::int64_t totalItems,
                                                       Clock::time_point startedAt) {
    // The constructor is private, which rules out make_shared.
    return std::shared_ptr<DeletionSession>(
        new DeletionSession(totalBytes, totalItems, true, startedAt, Phase::cleaning));
}

std::shared_ptr<DeletionSession> DeletionSession::completed(
    std::int64_t bytesMovedToTrash, double elapsedSeconds, std::int64_t movedToTrashCount,
    std::int64_t removedPermanentlyCount, std::vector<CleanFailureItem> failedItems,
    std::optional<Clock::time_point> startedAt) {
    // The moved bytes also serve as the total, and the item total is 0, as there is no live
    // progress to measure against.
    std::shared_ptr<DeletionSession> session(
        new DeletionSession(bytesMovedToTrash, 0, false, startedAt, Phase::complete));
    session->finalBytesMovedToTrash_ = bytesMovedToTrash;
    session->elapsedSeconds_ = elapsedSeconds;
    session->movedToTrashCount_ = movedToTrashCount;
    session->removedPermanentlyCount_ = removedPermanentlyCount;
    session->failedItems_ = std::move(failedItems);
    session->failedCount_ = static_cast<std::int64_t>(session->failedItems_.size());
    return session;
}

// With both counts at zero the first wording applies; the combined one needs both above zero.
std::string DeletionSession::removalWording() const {
    if (removedPermanentlyCount_ == 0) {
        return Bundle::localizedString("moved to trash, not yet reclaimed");
    }
    if (movedToTrashCount_ == 0) {
        return Bundle::localizedString("deleted permanently");
    }
    return Bundle::localizedFormat(
        "%lld moved to trash, %lld deleted permanently",
        {std::to_string(movedToTrashCount_), std::to_string(removedPermanentlyCount_)});
}

std::shared_ptr<DeletionProgressPoller> DeletionSession::pollProgress(
    std::shared_ptr<DeletionProgressBuffer> buffer, MainActor& actor) {
    // weak_from_this is only useful for a session owned by a shared_ptr, which both factories
    // return.
    auto poller = std::make_shared<Poller>(weak_from_this(), std::move(buffer), actor);
    poller->start();
    return poller;
}

void DeletionSession::applyProgress(const DeletionProgressBuffer::Snapshot& snapshot) {
    // A snapshot arriving after completion must not overwrite the closed session.
    if (phase_ == Phase::complete) {
        return;
    }
    // Each differing field notifies separately, so an observer may run with the new bytes and
    // still the old item count.
    if (bytesMovedToTrash_ != snapshot.bytesMovedToTrash) {
        bytesMovedToTrash_ = snapshot.bytesMovedToTrash;
        changed();
    }
    if (itemsCompleted_ != snapshot.itemsCompleted) {
        itemsCompleted_ = snapshot.itemsCompleted;
        changed();
    }
    if (currentItemName_ != snapshot.currentItemName) {
        currentItemName_ = snapshot.currentItemName;
        changed();
    }
}

void DeletionSession::completeRun(std::int64_t bytesMovedToTrash, double elapsedSeconds,
                                  std::vector<CleanFailureItem> failedItems,
                                  std::int64_t movedToTrashCount,
                                  std::int64_t removedPermanentlyCount) {
    if (phase_ == Phase::complete) {
        return;
    }
    finalBytesMovedToTrash_ = bytesMovedToTrash;
    // A known start takes precedence over the caller's figure: started 12.5 s ago gives 12.5,
    // whatever was passed.
    if (startedAt_) {
        elapsedSeconds_ = std::chrono::duration<double>(Clock::now() - *startedAt_).count();
    } else {
        elapsedSeconds_ = elapsedSeconds;
    }
    failedItems_ = std::move(failedItems);
    failedCount_ = static_cast<std::int64_t>(failedItems_.size());
    movedToTrashCount_ = movedToTrashCount;
    removedPermanentlyCount_ = removedPermanentlyCount;
    // The first notification announces the new rows while the phase is still cleaning. The phase
    // changes last, so whoever sees complete also reads the final figures.
    changed();
    phase_ = Phase::complete;
    changed();
}

// Zero and negative counts are ignored. The figure is not a published field, so observers are not
// notified.
void DeletionSession::noteMovedToTrash(std::int64_t count) {
    if (count > 0) {
        movedToTrashCount_ += count;
    }
}

void DeletionSession::noteRemovedPermanently(std::int64_t count) {
    if (count > 0) {
        removedPermanentlyCount_ += count;
    }
}

void DeletionSession::addRetriedMovedBytes(std::int64_t bytes) {
    if (bytes > 0) {
        finalBytesMovedToTrash_ += bytes;
    }
}

void DeletionSession::noteTrashOwnershipWarning() {
    trashOwnershipWarning_ = true;
    changed();
}

void DeletionSession::addNote(std::string note) {
    notes_.push_back(std::move(note));
    changed();
}

void DeletionSession::removeResolvedFailure(const UUID& id, std::int64_t additionalMovedBytes) {
    std::erase_if(failedItems_, [&id](const CleanFailureItem& item) { return item.id == id; });
    // Recounted from the list rather than decremented, so an id that matches no row leaves the
    // count right.
    failedCount_ = static_cast<std::int64_t>(failedItems_.size());
    finalBytesMovedToTrash_ += additionalMovedBytes;
    changed();
}

void DeletionSession::replaceFailure(const UUID& id,
                                     const std::vector<CleanFailureItem>& replacements) {
    auto found = std::find_if(failedItems_.begin(), failedItems_.end(),
                              [&id](const CleanFailureItem& item) { return item.id == id; });
    if (found == failedItems_.end()) {
        return;
    }
    // erase returns the position after the removed row, so the replacements take its place: b
    // replaced by x and y turns a, b, c into a, x, y, c. No replacements simply remove the row.
    found = failedItems_.erase(found);
    failedItems_.insert(found, replacements.begin(), replacements.end());
    failedCount_ = static_cast<std::int64_t>(failedItems_.size());
    changed();
}

Subscription DeletionSession::observe(std::function<void()> onChange) {
    return observers_.subscribe(std::move(onChange));
}

void DeletionSession::changed() {
    observers_.notify();
}

}  // namespace vorlo
