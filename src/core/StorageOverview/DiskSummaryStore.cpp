/*
 * Reads the volume capacity away from the main actor and publishes it there. All reads go through
 * startRead, which numbers them, runs the reader through offMain_ and posts the result back.
 * refresh merges overlapping requests, while the background and foreground reads are issued
 * directly. The state is touched on the main actor only, so it has no lock.
 */
#include "core/StorageOverview/DiskSummaryStore.hpp"

#include "core/Deletion/VolumeCapacityReader.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo {

DiskSummaryStore::Reader DiskSummaryStore::homeVolumeReader() {
    return [] { return VolumeCapacityReader::read(StandardFolders::home()); };
}

DiskSummaryStore::DiskSummaryStore(Reader reader)
    : DiskSummaryStore(std::move(reader), Environment{}) {}

DiskSummaryStore::DiskSummaryStore(Reader reader, Environment environment)
    : reader_(std::move(reader)),
      actor_(environment.mainActor != nullptr ? *environment.mainActor : MainActor::shared()),
      offMain_(std::move(environment.offMain)),
      self_(std::make_shared<DiskSummaryStore*>(this)) {
    if (!offMain_) {
        ownQueue_ = std::make_unique<SerialQueue>();
        offMain_ = [queue = ownQueue_.get()](std::function<void()> work) {
            queue->async(std::move(work));
        };
    }
}

DiskSummaryStore::~DiskSummaryStore() {
    *self_ = nullptr;
    // The queue finishes a read still running; its result finds no store.
    ownQueue_.reset();
}

void DiskSummaryStore::apply(const VolumeCapacity& capacity) {
    totalDiskBytes_ = capacity.totalBytes;
    freeDiskBytes_ = capacity.availableBytes;
    reservedDiskBytes_ = capacity.reservedBytes;
    usedDiskBytes_ = capacity.usedBytes();
    lastPublicationAnimated_ = pendingAnimation_;
    pendingAnimation_ = false;
    observers_.notify();
}

void DiskSummaryStore::publish(std::int64_t readNumber,
                               const std::optional<VolumeCapacity>& capacity) {
    // With reads 1 and 2 issued, the result of read 1 is dropped whenever it arrives. A newest
    // read that fails leaves the old figures and the pending animation in place.
    if (capacity && readNumber == issuedReads_) {
        apply(*capacity);
    }
}

void DiskSummaryStore::startRead(std::function<void()> done) {
    const std::int64_t number = ++issuedReads_;
    // The callbacks passed as done may capture the raw store pointer because they run only after
    // this handle shows that the store still exists.
    std::weak_ptr<DiskSummaryStore*> weak = self_;
    MainActor* actor = &actor_;
    Reader reader = reader_;
    offMain_([weak, actor, reader, number, done = std::move(done)]() mutable {
        std::optional<VolumeCapacity> capacity = reader();
        actor->post([weak, number, capacity, done = std::move(done)] {
            auto self = weak.lock();
            if (!self || *self == nullptr) {
                return;
            }
            (*self)->publish(number, capacity);
            // Called even when the result was empty or outdated; otherwise refreshRunning_ would
            // stay set and block later refreshes.
            if (done) {
                done();
            }
        });
    });
}

void DiskSummaryStore::refresh(bool animated) {
    if (animated) {
        pendingAnimation_ = true;
    }
    if (refreshRunning_) {
        // Three requests during one read lead to a single further read. Their animation wish
        // survives in pendingAnimation_, so the follow-up passes none.
        refreshWanted_ = true;
        return;
    }
    refreshRunning_ = true;
    startRead([this] {
        refreshRunning_ = false;
        if (refreshWanted_) {
            refreshWanted_ = false;
            refresh();
        }
    });
}

void DiskSummaryStore::markBackgrounded() {
    backgroundReadRunning_ = true;
    startRead([this] {
        backgroundReadRunning_ = false;
        // The list is moved out before the loop, so a waiter added meanwhile does not disturb the
        // iteration.
        auto waiters = std::move(backgroundWaiters_);
        backgroundWaiters_.clear();
        for (auto& waiter : waiters) {
            waiter();
        }
    });
}

void DiskSummaryStore::refreshAfterForegroundReturn(std::function<void()> done) {
    // The read is wrapped, not started, so that when it has to wait it gets its number after the
    // background read and supersedes it.
    auto readAgain = [this, done = std::move(done)]() mutable { startRead(std::move(done)); };
    if (backgroundReadRunning_) {
        backgroundWaiters_.push_back(std::move(readAgain));
        return;
    }
    readAgain();
}

Subscription DiskSummaryStore::subscribe(std::function<void()> observer) {
    return observers_.subscribe(std::move(observer));
}

}  // namespace vorlo
