#include <algorithm>

#include "core/Store/VorloStore.hpp"

namespace vorlo {

namespace {

// A flush of cache events moves every staged row once: with many rows, a
// burst flushes once per this share of them instead of once per 100 events,
// so that a scan's flushes together stay linear in its rows.
constexpr std::size_t kCacheRowsPerBurst = 32;

}  // namespace

void VorloStore::scheduleFlush(const std::shared_ptr<ScanCoalesceBuffer>& buffer,
                               std::int64_t generation, std::function<void(VorloStore&)> flush) {
    auto burst = kFlushThreshold;
    if (buffer->flushMovesEveryStagedRow()) {
        burst = std::max(burst, caches_->staged.rows().size() / kCacheRowsPerBurst);
    }
    if (buffer->eventCount() >= burst) {
        buffer->debounceTask.cancel();
        buffer->debounceTask = {};
        buffer->lastFlushAt = monotonicNow_();
        flush(*this);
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
    buffer->debounceTask = tasks_.spawn(delayedFlush(buffer, generation, std::move(flush), delay));
}

MainTask<void> VorloStore::delayedFlush(std::weak_ptr<ScanCoalesceBuffer> weakBuffer,
                                        std::int64_t generation,
                                        std::function<void(VorloStore&)> flush,
                                        MainActor::Duration delay) {
    if (delay > MainActor::Duration::zero()) {
        co_await sleepFor(delay);
    }
    auto buffer = weakBuffer.lock();
    if (!buffer || currentTaskIsCancelled()) {
        co_return;
    }
    buffer->debounceTask = {};
    if (generation != scanGeneration_) {
        co_return;
    }
    buffer->lastFlushAt = monotonicNow_();
    flush(*this);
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
    auto count = buffer.eventCount();
    if (count == 0) {
        return;
    }
    ++flushCount_;
    flushedEventCount_ += static_cast<std::int64_t>(count);
    auto [found, sizes] = buffer.takeSnapshot();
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
