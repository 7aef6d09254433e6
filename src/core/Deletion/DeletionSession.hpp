#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/Deletion/CleanFailureItem.hpp"
#include "core/Deletion/CleanOutcome.hpp"
#include "core/Deletion/DeletionProgressBuffer.hpp"
#include "core/Utilities/VavezDuration.hpp"
#include "platform/MainActor/MainActor.hpp"
#include "platform/Subscription/ObserverList.hpp"
#include "platform/UUID/UUID.hpp"

namespace vorlo {

// The poller a live session runs: it copies the progress buffer into the
// session every 0.12 s on the main actor. Cancelling it while it waits makes
// one last copy (unless the session completed meanwhile); it ends by itself
// when the session completes or is released.
class DeletionProgressPoller {
  public:
    virtual ~DeletionProgressPoller() = default;
    // Callable from any thread.
    virtual void cancel() = 0;
    virtual bool isFinished() const = 0;
};

// The observable progress of one clean, on the main actor: live figures while
// the removal runs, then the outcome (counts, failures with retry rows, notes).
// Assigning a published field notifies the observers.
class DeletionSession : public std::enable_shared_from_this<DeletionSession> {
  public:
    enum class Phase { cleaning, complete };
    using Clock = std::chrono::system_clock;

    static constexpr VavezDuration progressPollInterval = VavezDuration::milliseconds(120);

    // A session that watches a running removal.
    static std::shared_ptr<DeletionSession> live(std::int64_t totalBytes, std::int64_t totalItems,
                                                 Clock::time_point startedAt);
    // A session built already finished (the end of an interactive safe cleanup).
    static std::shared_ptr<DeletionSession> completed(std::int64_t bytesMovedToTrash,
                                                      double elapsedSeconds,
                                                      std::int64_t movedToTrashCount,
                                                      std::int64_t removedPermanentlyCount,
                                                      std::vector<CleanFailureItem> failedItems,
                                                      std::optional<Clock::time_point> startedAt);

    // Fixed at construction.
    std::int64_t totalBytes() const { return totalBytes_; }
    std::int64_t totalItems() const { return totalItems_; }
    bool isLiveRun() const { return isLiveRun_; }
    const std::optional<Clock::time_point>& startedAt() const { return startedAt_; }

    // Published.
    Phase phase() const { return phase_; }
    std::int64_t bytesMovedToTrash() const { return bytesMovedToTrash_; }
    std::int64_t itemsCompleted() const { return itemsCompleted_; }
    const std::optional<std::string>& currentItemName() const { return currentItemName_; }
    const std::vector<CleanFailureItem>& failedItems() const { return failedItems_; }
    bool trashOwnershipWarning() const { return trashOwnershipWarning_; }
    const std::vector<std::string>& notes() const { return notes_; }

    // The outcome's figures.
    std::int64_t finalBytesMovedToTrash() const { return finalBytesMovedToTrash_; }
    double elapsedSeconds() const { return elapsedSeconds_; }
    std::int64_t failedCount() const { return failedCount_; }
    std::int64_t movedToTrashCount() const { return movedToTrashCount_; }
    std::int64_t removedPermanentlyCount() const { return removedPermanentlyCount_; }

    std::int64_t removedCount() const { return movedToTrashCount_ + removedPermanentlyCount_; }
    std::int64_t attemptedCount() const {
        return removedCount() + static_cast<std::int64_t>(failedItems_.size());
    }
    CleanOutcome outcome() const { return CleanOutcomes::resolve(removedCount(), failedItems_); }
    // How the removal is worded with the outcome, localised.
    std::string removalWording() const;

    // Starts copying `buffer` into this session every poll interval on
    // `actor`. The caller keeps the poller and cancels it when the run ends.
    std::shared_ptr<DeletionProgressPoller> pollProgress(
        std::shared_ptr<DeletionProgressBuffer> buffer, MainActor& actor = MainActor::shared());

    // Copies the live figures (only those that changed); nothing once complete.
    void applyProgress(const DeletionProgressBuffer::Snapshot& snapshot);
    // Sets the outcome and completes the session; nothing when already complete.
    void completeRun(std::int64_t bytesMovedToTrash, double elapsedSeconds,
                     std::vector<CleanFailureItem> failedItems, std::int64_t movedToTrashCount,
                     std::int64_t removedPermanentlyCount);

    // Adjustments after retries.
    void noteMovedToTrash(std::int64_t count);
    void noteRemovedPermanently(std::int64_t count);
    void addRetriedMovedBytes(std::int64_t bytes);
    void noteTrashOwnershipWarning();
    void addNote(std::string note);
    void removeResolvedFailure(const UUID& id, std::int64_t additionalMovedBytes);
    void replaceFailure(const UUID& id, const std::vector<CleanFailureItem>& replacements);

    // Observation: `onChange` runs after each change of a published field,
    // for as long as the subscription lives.
    Subscription observe(std::function<void()> onChange);

  private:
    DeletionSession(std::int64_t totalBytes, std::int64_t totalItems, bool isLiveRun,
                    std::optional<Clock::time_point> startedAt, Phase phase);
    void changed();

    const std::int64_t totalBytes_;
    const std::int64_t totalItems_;
    const bool isLiveRun_;
    const std::optional<Clock::time_point> startedAt_;

    Phase phase_;
    std::int64_t bytesMovedToTrash_ = 0;
    std::int64_t itemsCompleted_ = 0;
    std::optional<std::string> currentItemName_;
    std::int64_t finalBytesMovedToTrash_ = 0;
    double elapsedSeconds_ = 0;
    std::int64_t failedCount_ = 0;
    std::int64_t movedToTrashCount_ = 0;
    std::int64_t removedPermanentlyCount_ = 0;
    std::vector<CleanFailureItem> failedItems_;
    bool trashOwnershipWarning_ = false;
    std::vector<std::string> notes_;

    ObserverList<> observers_;
};

}  // namespace vorlo
