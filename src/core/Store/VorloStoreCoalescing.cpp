#include <algorithm>

#include "core/Store/VorloStore.hpp"

namespace vorlo {

namespace {

// A flush of cache events moves every staged row once: with many rows, a
// burst flushes once per this share of them instead of once per 100 events,
// so that a scan's flushes together stay linear in its rows.
constexpr std::size_t kCacheRowsPerBurst = 32;
// The most cache events one flush takes: a longer burst goes on in the turns
// after it, so that no turn holds the main actor for long.
constexpr std::size_t kCacheEventsPerFlush = 400;

}  // namespace

void VorloStore::scheduleFlush(const std::shared_ptr<ScanCoalesceBuffer>& buffer,
                               std::int64_t generation, std::function<void(VorloStore&)> flush) {
    auto burst = kFlushThreshold;
    if (buffer->flushMovesEveryStagedRow()) {
        burst = std::max(burst, caches_->staged.rows().size() / kCacheRowsPerBurst);
    }
    if (buffer->eventCount() >= burst) {
        // Flushed on the next turn, not in this one: the events read in this
        // turn already took their share of it.
        if (buffer->debounceTask && buffer->flushIsNext) {
            return;
        }
        buffer->debounceTask.cancel();
        buffer->flushIsNext = true;
        buffer->debounceTask = tasks_.spawn(
            delayedFlush(buffer, generation, std::move(flush), MainActor::Duration::zero()));
        return;
    }
    if (buffer->debounceTask) {
        return;
    }
    auto now = monotonicNow_();
    auto base = buffer->lastFlushAt.value_or(now);
    auto due = base + VavezDuration::seconds(kFlushIntervalSeconds);
    auto delay = (due - now).chrono();
    if (delay < MainActor::Duration::zero()) {
        delay = MainActor::Duration::zero();
    }
    buffer->flushIsNext = false;
    buffer->debounceTask = tasks_.spawn(delayedFlush(buffer, generation, std::move(flush), delay));
}

MainTask<void> VorloStore::delayedFlush(std::weak_ptr<ScanCoalesceBuffer> weakBuffer,
                                        std::int64_t generation,
                                        std::function<void(VorloStore&)> flush,
                                        MainActor::Duration delay) {
    if (delay > MainActor::Duration::zero()) {
        co_await sleepFor(delay);
    }
    for (;;) {
        auto buffer = weakBuffer.lock();
        if (!buffer || currentTaskIsCancelled()) {
            co_return;
        }
        if (generation != scanGeneration_) {
            buffer->debounceTask = {};
            co_return;
        }
        buffer->lastFlushAt = monotonicNow_();
        flush(*this);
        if (buffer->eventCount() == 0) {
            buffer->debounceTask = {};
            co_return;
        }
        // A bounded flush: the rest goes in the next turn, after what waits.
        buffer->flushIsNext = true;
        buffer.reset();
        co_await yieldToMainActor();
    }
}

void VorloStore::scheduleCacheScanFlush(const std::shared_ptr<CacheScanCoalesceBuffers>& buffer,
                                        std::int64_t generation) {
    std::weak_ptr<CacheScanCoalesceBuffers> weak = buffer;
    scheduleFlush(buffer, generation, [weak](VorloStore& store) {
        if (auto strong = weak.lock()) {
            store.flushCacheScanBuffers(*strong, false);
        }
    });
}

void VorloStore::scheduleDeveloperScanFlush(
    const std::shared_ptr<DeveloperScanCoalesceBuffers>& buffer, std::int64_t generation) {
    std::weak_ptr<DeveloperScanCoalesceBuffers> weak = buffer;
    scheduleFlush(buffer, generation, [weak](VorloStore& store) {
        if (auto strong = weak.lock()) {
            store.flushDeveloperScanBuffers(*strong, false);
        }
    });
}

void VorloStore::scheduleProjectGroupFlush(
    const std::shared_ptr<ProjectGroupCoalesceBuffers>& buffer, std::int64_t generation) {
    std::weak_ptr<ProjectGroupCoalesceBuffers> weak = buffer;
    scheduleFlush(buffer, generation, [weak](VorloStore& store) {
        if (auto strong = weak.lock()) {
            store.flushProjectGroupBuffers(*strong, false);
        }
    });
}

void VorloStore::flushCacheScanBuffers(CacheScanCoalesceBuffers& buffer, bool animate) {
    if (buffer.eventCount() == 0) {
        return;
    }
    // Page faults cost microseconds each: a long list's new memory is taken
    // in a turn of its own, and the flush runs in the next.
    if (caches_->staged.makeRoomFor(std::min(buffer.eventCount(), kCacheEventsPerFlush),
                                    caches_->rows)) {
        return;
    }
    auto [found, sizes, offered] = buffer.takeSnapshot(kCacheEventsPerFlush);
    caches_->staged.adoptVerdicts(std::move(offered));
    ++flushCount_;
    flushedEventCount_ += static_cast<std::int64_t>(found.size() + sizes.size());
    flushCacheScanBuffers(std::move(found), std::move(sizes), animate);
}

void VorloStore::flushDeveloperScanBuffers(DeveloperScanCoalesceBuffers& buffer, bool animate) {
    auto count = buffer.eventCount();
    if (count == 0) {
        return;
    }
    ++flushCount_;
    flushedEventCount_ += static_cast<std::int64_t>(count);
    flushDeveloperScanBuffers(buffer.takeSnapshot(), animate);
}

void VorloStore::flushProjectGroupBuffers(ProjectGroupCoalesceBuffers& buffer, bool animate) {
    auto count = buffer.eventCount();
    if (count == 0) {
        return;
    }
    ++flushCount_;
    flushedEventCount_ += static_cast<std::int64_t>(count);
    flushProjectGroupBuffers(buffer.takeSnapshot(), animate);
}

}  // namespace vorlo
