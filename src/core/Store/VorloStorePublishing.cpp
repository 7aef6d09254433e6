#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "core/Composition/CoreServices.hpp"
#include "core/Developer/OfferedDeveloperRows.hpp"
#include "core/Safety/DeletionGate.hpp"
#include "core/Safety/DeletionSafetyPolicy.hpp"
#include "core/Safety/SafetyInfo.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/PathContainment.hpp"

namespace vorlo {

void VorloStore::flushCacheScanBuffers(std::vector<CacheItem> found, CacheSizeUpdates sizes,
                                       bool /*animate*/) {
    if (found.empty() && sizes.empty()) {
        return;
    }
    for (const auto& item : found) {
        for (const auto& path : item.standardizedPaths()) {
            caches_->pendingSizePaths.insert(path);
        }
    }
    for (const auto& [path, update] : sizes) {
        caches_->pendingSizePaths.erase(path);
    }
    auto shown = std::move(caches_->rows);
    const auto flushed =
        caches_->staged.flush(std::move(found), sizes, *services_->gate, claimedDeveloperPaths(),
                              shown, caches_->publishedRevision == caches_->revision);
    publishCacheItems(std::move(shown), &flushed);
    caches_->publishedRevision = caches_->revision;
}

std::unordered_set<std::string> VorloStore::claimedDeveloperPaths() const {
    std::unordered_set<std::string> claimed;
    for (const auto& tool : developer_->tools) {
        if (tool.isDetected) {
            claimed.insert(tool.standardizedPaths().begin(), tool.standardizedPaths().end());
        }
    }
    return claimed;
}

void VorloStore::reconcileCrossTabCacheDuplicates() {
    auto claimed = claimedDeveloperPaths();
    if (claimed.empty()) {
        return;
    }
    auto shown = std::move(caches_->rows);
    caches_->staged.withdrawClaimed(claimed, shown,
                                    caches_->publishedRevision == caches_->revision);
    setCacheItems(std::move(shown));
    caches_->publishedRevision = caches_->revision;
}

bool VorloStore::cacheItemHasPendingSize(const CacheItem& item) const {
    if (caches_->pendingSizePaths.empty()) {
        return false;
    }
    return std::any_of(
        item.standardizedPaths().begin(), item.standardizedPaths().end(),
        [&](const std::string& path) { return caches_->pendingSizePaths.count(path); });
}

namespace {

template <class Rows, class Key>
void stableSortDescending(Rows& rows, Key key) {
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const auto& a, const auto& b) { return key(a) > key(b); });
}

}  // namespace

void VorloStore::flushDeveloperScanBuffers(DeveloperScanSnapshot snapshot, bool /*animate*/) {
    if (snapshot.isEmpty()) {
        return;
    }
    for (auto& [id, tool] : snapshot.tools) {
        auto offered =
            DeletionSafetyPolicy::devToolFilteredToOfferedCleanup(tool, *services_->gate);
        if (!offered) {
            continue;
        }
        developer_->pendingToolSizeIDs.insert(offered->id());
        developer_->stagedToolsByID.insert_or_assign(offered->id(), *offered);
    }
    for (auto& sizeEntry : snapshot.toolSizes) {
        // Named, not bound: the lambdas below capture them.
        const auto& id = sizeEntry.first;
        auto& update = sizeEntry.second;
        developer_->pendingToolSizeIDs.erase(id);
        std::optional<DevTool> base;
        auto staged = developer_->stagedToolsByID.find(id);
        if (staged != developer_->stagedToolsByID.end()) {
            base = std::move(staged->second);
            developer_->stagedToolsByID.erase(staged);
        } else {
            auto listed = std::find_if(developer_->tools.begin(), developer_->tools.end(),
                                       [&](const DevTool& tool) { return tool.id() == id; });
            if (listed != developer_->tools.end()) {
                base = *listed;
            }
        }
        if (!base) {
            continue;
        }
        DevTool sized(base->definitionKey(), base->toolName, base->paths(), update.sizeBytes,
                      update.pathSizeBytesByPath, update.lastModified, false, update.sizeBytes > 0,
                      base->safetyInfo, base->reinstallSafety);
        auto position = std::find_if(developer_->tools.begin(), developer_->tools.end(),
                                     [&](const DevTool& tool) { return tool.id() == id; });
        auto offered =
            DeletionSafetyPolicy::devToolFilteredToOfferedCleanup(sized, *services_->gate);
        auto tools = developer_->tools;
        auto index = position - developer_->tools.begin();
        if (offered && offered->isDetected) {
            if (position != developer_->tools.end()) {
                tools[static_cast<std::size_t>(index)] = std::move(*offered);
            } else {
                tools.push_back(std::move(*offered));
            }
            setDevTools(std::move(tools));
        } else if (position != developer_->tools.end()) {
            tools.erase(tools.begin() + index);
            scanSelection_.devToolIDs.erase(id);
            setDevTools(std::move(tools));
        }
    }
    if (!snapshot.tools.empty() || !snapshot.toolSizes.empty()) {
        auto tools = developer_->tools;
        stableSortDescending(tools, [](const DevTool& tool) { return tool.sizeBytes; });
        setDevTools(std::move(tools));
    }

    for (auto& [id, device] : snapshot.simulators) {
        if (auto offered =
                DeletionSafetyPolicy::simulatorFilteredToOfferedCleanup(device, *services_->gate)) {
            developer_->stagedSimulatorsByID.insert_or_assign(offered->id, *offered);
        }
    }
    for (auto& sizeEntry : snapshot.simulatorSizes) {
        const auto& id = sizeEntry.first;
        auto& bytes = sizeEntry.second;
        auto staged = developer_->stagedSimulatorsByID.find(id);
        auto devices = developer_->simulators;
        auto listed = std::find_if(devices.begin(), devices.end(),
                                   [&](const SimulatorDevice& device) { return device.id == id; });
        if (staged != developer_->stagedSimulatorsByID.end()) {
            auto device = std::move(staged->second);
            developer_->stagedSimulatorsByID.erase(staged);
            if (bytes < 1) {
                continue;
            }
            device.sizeOnDisk = bytes;
            if (listed != devices.end()) {
                *listed = std::move(device);
            } else {
                devices.push_back(std::move(device));
            }
            setSimulatorDevices(std::move(devices));
        } else if (listed != devices.end()) {
            if (bytes < 1) {
                devices.erase(listed);
            } else {
                listed->sizeOnDisk = bytes;
            }
            setSimulatorDevices(std::move(devices));
        }
    }
    if (!snapshot.simulators.empty() || !snapshot.simulatorSizes.empty()) {
        auto devices = developer_->simulators;
        stableSortDescending(devices,
                             [](const SimulatorDevice& d) { return d.sizeOnDisk.value_or(0); });
        setSimulatorDevices(std::move(devices));
    }

    for (auto& runtimeEntry : snapshot.simulatorRuntimes) {
        auto& runtime = runtimeEntry.second;
        if (!canSurfaceInScanResults(runtime.safetyInfo.level) || runtime.sizeBytes < 1) {
            continue;
        }
        auto runtimes = developer_->runtimes;
        auto listed = std::find_if(runtimes.begin(), runtimes.end(),
                                   [&](const SimulatorRuntime& r) { return r.id == runtime.id; });
        if (listed != runtimes.end()) {
            *listed = runtime;
        } else {
            runtimes.push_back(runtime);
        }
        setSimulatorRuntimes(std::move(runtimes));
    }
    if (!snapshot.simulatorRuntimes.empty()) {
        auto runtimes = developer_->runtimes;
        stableSortDescending(runtimes, [](const SimulatorRuntime& r) { return r.sizeBytes; });
        setSimulatorRuntimes(std::move(runtimes));
    }
    reconcileCrossTabCacheDuplicates();
}

void VorloStore::flushProjectGroupBuffers(std::vector<ProjectGroup> groups, bool /*animate*/) {
    if (groups.empty()) {
        return;
    }
    for (const auto& group : groups) {
        auto offered =
            DeletionSafetyPolicy::projectGroupFilteredToOfferedCleanup(group, *services_->gate);
        if (!offered) {
            continue;
        }
        std::set<std::string> seen;
        for (const auto& artifact : offered->artifacts) {
            auto path = PathContainment::standardized(artifact.path);
            if (!seen.insert(path).second) {
                continue;
            }
            if (artifact.sizeBytes == 0) {
                developer_->pendingArtifactPaths.insert(path);
            }
        }
        auto list = developer_->projectGroups;
        auto listed = std::find_if(list.begin(), list.end(),
                                   [&](const ProjectGroup& g) { return g.id() == offered->id(); });
        if (listed != list.end()) {
            *listed = std::move(*offered);
        } else {
            list.push_back(std::move(*offered));
        }
        setProjectGroups(std::move(list));
    }
    auto list = developer_->projectGroups;
    stableSortDescending(list, [](const ProjectGroup& g) { return g.totalBytes(); });
    setProjectGroups(std::move(list));
}

}  // namespace vorlo
