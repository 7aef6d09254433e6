#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/StorageOverview/LocalSnapshots.hpp"
#include "core/StorageOverview/SnapshotRemovalOutcome.hpp"
#include "core/Utilities/VavezDuration.hpp"
#include "platform/Subscription/ObserverList.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

class MainActor;
class SerialQueue;

// The overview's store of Time Machine local snapshots: the latest list read,
// whether a read was tried, one removal at a time, and the verdict of the last
// removal, shown only while the list it was made for is still the list.
// Belongs to the main actor; the tool runs and the settling of the freed space
// run on the store's own background queue.
class LocalSnapshotStore {
  public:
    struct Effects {
        // Whether there is a backup tool at all; unset: there is.
        std::function<bool()> toolExists;
        // Blocking; nothing when the list could not be read.
        std::function<std::optional<LocalSnapshots>()> read;
        // Blocking; outcomes show in the next listing.
        std::function<void(const std::vector<std::string>&)> deleteStamps;
        // The free space the removal is measured by; nothing when unreadable.
        std::function<std::optional<std::int64_t>()> availableBytes;
        // The waits of the settling; the default sleeps.
        VavezDuration settleInterval = VavezDuration::seconds(1);
        MainActor* mainActor = nullptr;  // MainActor::shared() when not given
        // Runs work off the main actor; the store's own queue when not given.
        std::function<void(std::function<void()>)> offMain;
    };
    struct LastRemoval {
        SnapshotRemovalOutcome outcome;
        std::vector<std::string> listed;
    };

    // The live tool and the home volume.
    static Effects liveEffects();

    explicit LocalSnapshotStore(Effects effects = liveEffects());
    ~LocalSnapshotStore();
    LocalSnapshotStore(const LocalSnapshotStore&) = delete;
    LocalSnapshotStore& operator=(const LocalSnapshotStore&) = delete;

    // Without a backup tool there are no snapshots to list or remove: the
    // store reads nothing and the screens show no snapshot row.
    bool isAvailable() const { return !effects_.toolExists || effects_.toolExists(); }
    const std::optional<LocalSnapshots>& snapshots() const { return snapshots_; }
    bool hasTriedReading() const { return hasTriedReading_; }
    bool isRemoving() const { return isRemoving_; }
    const std::optional<LastRemoval>& lastRemoval() const { return lastRemoval_; }
    std::optional<SnapshotRemovalOutcome> currentRemovalOutcome() const;

    // Reads the list; only the newest read started publishes it.
    void refresh(std::function<void()> done = {});
    // Removes what of `snapshots` is still listed and not kept, then judges.
    // Nothing while a removal runs or for an empty list.
    void remove(const std::vector<LocalSnapshot>& snapshots, std::function<void()> done = {});

    // Calls `observer` on the main actor after a published value changed,
    // while the returned subscription lives.
    Subscription subscribe(std::function<void()> observer);

  private:
    void readLatest(std::function<void(std::optional<LocalSnapshots>)> then);
    void finishRemoval(std::optional<LastRemoval> verdict, std::function<void()> done);
    void notify();
    std::vector<std::string> publishedStamps() const;

    Effects effects_;
    MainActor& actor_;
    std::unique_ptr<SerialQueue> ownQueue_;
    std::optional<LocalSnapshots> snapshots_;
    bool hasTriedReading_ = false;
    bool isRemoving_ = false;
    std::optional<LastRemoval> lastRemoval_;
    std::int64_t latestPass_ = 0;
    ObserverList<> observers_;
    std::shared_ptr<LocalSnapshotStore*> self_;
};

}  // namespace vorlo
