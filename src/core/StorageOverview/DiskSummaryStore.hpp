#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/Deletion/VolumeCapacity.hpp"
#include "platform/MainActor/MainActor.hpp"
#include "platform/SerialQueue/SerialQueue.hpp"
#include "platform/Subscription/ObserverList.hpp"

namespace vorlo {

// The startup volume's capacity as the window shows it: total, used and free
// bytes, read off the main actor. Reads are coalesced (a request while one
// runs asks for one more afterwards) and only the newest read publishes.
class DiskSummaryStore {
  public:
    // Reads the capacity; nothing when the volume cannot be asked.
    using Reader = std::function<std::optional<VolumeCapacity>()>;
    // Runs work off the main actor.
    using OffMain = std::function<void(std::function<void()>)>;

    struct Environment {
        MainActor* mainActor = nullptr;  // MainActor::shared() when not given
        OffMain offMain;                 // the store's own background queue when not given
    };

    // The capacity of the volume that holds the user's home folder.
    static Reader homeVolumeReader();

    explicit DiskSummaryStore(Reader reader = homeVolumeReader());
    DiskSummaryStore(Reader reader, Environment environment);
    ~DiskSummaryStore();
    DiskSummaryStore(const DiskSummaryStore&) = delete;
    DiskSummaryStore& operator=(const DiskSummaryStore&) = delete;

    std::int64_t totalDiskBytes() const { return totalDiskBytes_; }
    std::int64_t usedDiskBytes() const { return usedDiskBytes_; }
    std::int64_t freeDiskBytes() const { return freeDiskBytes_; }
    // Free blocks this user may not write: part of neither used nor free.
    std::int64_t reservedDiskBytes() const { return reservedDiskBytes_; }

    // Publishes total, free, reserved and used (what is neither free nor
    // reserved, never below 0).
    void apply(const VolumeCapacity& capacity);

    // Reads again (or, while a read runs, asks for one more after it).
    // `animated` is remembered for the next publication.
    void refresh(bool animated = false);
    // The app goes to the background: a read starts now and is kept.
    void markBackgrounded();
    // The app is back: waits for the kept background read, then reads once
    // more; `done` runs on the main actor after that read was applied.
    void refreshAfterForegroundReturn(std::function<void()> done = {});

    // Whether the latest publication asked to be animated.
    bool lastPublicationAnimated() const { return lastPublicationAnimated_; }

    // Calls `observer` on the main actor after the figures changed.
    Subscription subscribe(std::function<void()> observer);

  private:
    // Starts one read; `done` runs on the main actor after it was applied.
    void startRead(std::function<void()> done);
    void publish(std::int64_t readNumber, const std::optional<VolumeCapacity>& capacity);

    Reader reader_;
    MainActor& actor_;
    OffMain offMain_;
    std::unique_ptr<SerialQueue> ownQueue_;
    std::int64_t totalDiskBytes_ = 0;
    std::int64_t usedDiskBytes_ = 0;
    std::int64_t freeDiskBytes_ = 0;
    std::int64_t reservedDiskBytes_ = 0;
    std::int64_t issuedReads_ = 0;
    bool refreshRunning_ = false;
    bool refreshWanted_ = false;
    bool pendingAnimation_ = false;
    bool lastPublicationAnimated_ = false;
    // The kept background read: whether it still runs, and who waits for it.
    bool backgroundReadRunning_ = false;
    std::vector<std::function<void()>> backgroundWaiters_;
    ObserverList<> observers_;
    std::shared_ptr<DiskSummaryStore*> self_;
};

}  // namespace vorlo
