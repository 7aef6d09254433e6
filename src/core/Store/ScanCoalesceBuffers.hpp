#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Caches/CacheItem.hpp"
#include "core/Developer/DevTool.hpp"
#include "core/Developer/ProjectModels.hpp"
#include "core/Developer/SimulatorDevice.hpp"
#include "core/Developer/SimulatorRuntime.hpp"
#include "core/Utilities/MainTask.hpp"
#include "core/Utilities/VavezClock.hpp"

namespace vorlo {

// One measured folder of a cache row, keyed by its standardized path.
struct CacheSizeUpdate {
    std::int64_t sizeBytes = 0;
    std::chrono::system_clock::time_point lastModified;
};
using CacheSizeUpdates = std::map<std::string, CacheSizeUpdate>;

// The measured size of one developer tool.
struct DevToolSizeUpdate {
    std::map<std::string, std::int64_t> pathSizeBytesByPath;
    std::int64_t sizeBytes = 0;
    std::chrono::system_clock::time_point lastModified;
};

// What one flush of the developer buffer hands over, in the buffer's order.
struct DeveloperScanSnapshot {
    std::vector<std::pair<std::string, DevTool>> tools;
    std::vector<std::pair<std::string, DevToolSizeUpdate>> toolSizes;
    std::vector<std::pair<UUID, SimulatorDevice>> simulators;
    std::vector<std::pair<UUID, std::int64_t>> simulatorSizes;
    std::vector<std::pair<std::string, SimulatorRuntime>> simulatorRuntimes;

    bool isEmpty() const {
        return tools.empty() && toolSizes.empty() && simulators.empty() && simulatorSizes.empty() &&
               simulatorRuntimes.empty();
    }
};

// A buffer of streamed scan events waiting to be published in one batch.
// Lives for one consumer run, on the main actor.
class ScanCoalesceBuffer {
  public:
    virtual ~ScanCoalesceBuffer() = default;
    // The pending delayed flush.
    TaskHandle debounceTask;
    // The pending flush runs on the next turn rather than after the interval.
    bool flushIsNext = false;
    // When the buffer was last flushed; none before its first flush.
    std::optional<VavezClock::Instant> lastFlushAt;
    virtual std::size_t eventCount() const = 0;
    // Whether a flush of this buffer moves every row staged so far (and so
    // should come less often as they grow) rather than only its own events.
    virtual bool flushMovesEveryStagedRow() const { return false; }
};

// Keyed entries in arrival order; a later entry with the same key replaces
// the earlier one in place.
template <class Key, class Value>
class ArrivalOrderedMap {
  public:
    void put(const Key& key, Value value) {
        auto found = index_.find(key);
        if (found != index_.end()) {
            entries_[found->second].second = std::move(value);
            return;
        }
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
    }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<std::pair<Key, Value>> take() {
        index_.clear();
        return std::exchange(entries_, {});
    }

  private:
    std::map<Key, std::size_t> index_;
    std::vector<std::pair<Key, Value>> entries_;
};

// What one flush of the cache buffer hands over.
struct CacheScanSnapshot {
    std::vector<CacheItem> found;
    CacheSizeUpdates sizes;
    // The gate's offer for the found rows' folders, where the scan asked.
    std::unordered_map<std::string, bool> offered;
};

class CacheScanCoalesceBuffers final : public ScanCoalesceBuffer {
  public:
    // `offered`: the gate's offer for each location, when the scan asked.
    void ingestFound(CacheItem item, std::vector<bool> offered = {}) {
        pendingFound_.push_back({std::move(item), std::move(offered)});
    }
    void ingestSize(const std::string& path, std::int64_t sizeBytes,
                    std::chrono::system_clock::time_point lastModified) {
        pendingSizeUpdates_[path] = {sizeBytes, lastModified};
    }
    std::size_t eventCount() const override {
        return pendingFound_.size() - firstPending_ + pendingSizeUpdates_.size();
    }
    bool flushMovesEveryStagedRow() const override { return true; }
    // At most `limit` events: found rows first, in arrival order, with the
    // offers made for their folders, and sizes only once every found row is
    // taken, as a size may be for a folder found in the same batch.
    CacheScanSnapshot takeSnapshot(std::size_t limit) {
        CacheScanSnapshot snapshot;
        const std::size_t waiting = pendingFound_.size() - firstPending_;
        const std::size_t taking = std::min(waiting, limit);
        snapshot.found.reserve(taking);
        for (std::size_t index = firstPending_; index < firstPending_ + taking; ++index) {
            auto& [item, offered] = pendingFound_[index];
            for (std::size_t at = 0; at < offered.size() && at < item.locations().size(); ++at) {
                snapshot.offered.try_emplace(item.locations()[at].path, offered[at]);
            }
            snapshot.found.push_back(std::move(item));
        }
        if (taking < waiting) {
            // Taken from the front without moving the rest up.
            firstPending_ += taking;
            return snapshot;
        }
        pendingFound_.clear();
        firstPending_ = 0;
        const std::size_t room = limit - taking;
        if (pendingSizeUpdates_.size() <= room) {
            snapshot.sizes = std::exchange(pendingSizeUpdates_, {});
            return snapshot;
        }
        while (snapshot.sizes.size() < room) {
            snapshot.sizes.insert(pendingSizeUpdates_.extract(pendingSizeUpdates_.begin()));
        }
        return snapshot;
    }

  private:
    struct Found {
        CacheItem item;
        std::vector<bool> offered;
    };
    std::vector<Found> pendingFound_;
    // The found rows before this one were taken already.
    std::size_t firstPending_ = 0;
    CacheSizeUpdates pendingSizeUpdates_;
};

class DeveloperScanCoalesceBuffers final : public ScanCoalesceBuffer {
  public:
    void ingestDevTool(DevTool tool) {
        auto id = tool.id();
        pendingTools_.put(id, std::move(tool));
    }
    void ingestDevToolSize(const std::string& id, DevToolSizeUpdate update) {
        pendingToolSizes_.put(id, std::move(update));
    }
    void ingestSimulator(SimulatorDevice device) {
        auto id = device.id;
        pendingSimulators_.put(id, std::move(device));
    }
    void ingestSimulatorSize(const UUID& id, std::int64_t sizeBytes) {
        pendingSimulatorSizes_.put(id, sizeBytes);
    }
    void ingestSimulatorRuntime(SimulatorRuntime runtime) {
        auto id = runtime.id;
        pendingSimulatorRuntimes_.put(id, std::move(runtime));
    }
    std::size_t eventCount() const override {
        return pendingTools_.size() + pendingToolSizes_.size() + pendingSimulators_.size() +
               pendingSimulatorSizes_.size() + pendingSimulatorRuntimes_.size();
    }
    DeveloperScanSnapshot takeSnapshot() {
        return {pendingTools_.take(), pendingToolSizes_.take(), pendingSimulators_.take(),
                pendingSimulatorSizes_.take(), pendingSimulatorRuntimes_.take()};
    }

  private:
    ArrivalOrderedMap<std::string, DevTool> pendingTools_;
    ArrivalOrderedMap<std::string, DevToolSizeUpdate> pendingToolSizes_;
    ArrivalOrderedMap<UUID, SimulatorDevice> pendingSimulators_;
    ArrivalOrderedMap<UUID, std::int64_t> pendingSimulatorSizes_;
    ArrivalOrderedMap<std::string, SimulatorRuntime> pendingSimulatorRuntimes_;
};

class ProjectGroupCoalesceBuffers final : public ScanCoalesceBuffer {
  public:
    void ingest(ProjectGroup group) {
        auto id = group.id();
        pendingGroups_.put(id, std::move(group));
    }
    std::size_t eventCount() const override { return pendingGroups_.size(); }
    std::vector<ProjectGroup> takeSnapshot() {
        std::vector<ProjectGroup> groups;
        for (auto& [id, group] : pendingGroups_.take()) {
            groups.push_back(std::move(group));
        }
        return groups;
    }

  private:
    ArrivalOrderedMap<std::string, ProjectGroup> pendingGroups_;
};

}  // namespace vorlo
