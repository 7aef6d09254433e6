/*
 * Takes rows out of the store's lists after folders were deleted, without a new scan.
 * reflectDeletionReportInScanState and removeTrashedRowsEverywhere hand a path test to
 * removeScanRows, which applies it to staged and shown cache rows, the developer lists and the
 * repo statuses. Most lists are edited as copies and published through their setters only if they
 * changed. Totals come last, because the safe-cleanup summary is worked out from the rows that are
 * left.
 */
#include <algorithm>

#include "core/Store/VorloStore.hpp"
#include "core/Utilities/PathContainment.hpp"

namespace vorlo {

namespace {

// A tool row without the folders that `matches`; the row itself stays, so
// the user still sees the tool. A changed row is a new row (new id, not
// selected), detected only while its remaining folders hold bytes.
DevTool withoutMatchingPaths(const DevTool& tool,
                             const std::function<bool(const std::string&)>& matches) {
    std::vector<std::string> remaining;
    for (const auto& path : tool.paths()) {
        if (!matches(path)) {
            remaining.push_back(path);
        }
    }
    DevTool::SizesByPath sizes;
    std::int64_t total = 0;
    // Sizes are keyed by standardized path while the tool lists its folders as they are, so the
    // lookup standardizes first. A folder without a recorded size adds nothing to the total.
    for (const auto& path : remaining) {
        auto size = tool.pathSizeBytesByPath.find(PathContainment::standardized(path));
        if (size != tool.pathSizeBytesByPath.end()) {
            sizes.insert(*size);
            total += size->second;
        }
    }
    const bool detected = !remaining.empty() && total > 0;
    // With folders of 300 and 200 bytes, dropping the first leaves 200 bytes and a detected tool;
    // dropping both leaves 0 and an undetected one. If folder count, total and detection are as
    // before, the tool is returned as it was, so its id stays valid in the selection.
    if (remaining.size() == tool.paths().size() && total == tool.sizeBytes &&
        detected == tool.isDetected) {
        return tool;
    }
    return DevTool(tool.definitionKey(), tool.toolName, std::move(remaining), total,
                   std::move(sizes), tool.lastModified, false, detected, tool.safetyInfo,
                   tool.reinstallSafety);
}

// Returns whether a row went, so callers can skip the setter otherwise. Row is deduced from the
// predicate as well, so callers must pass a std::function of the exact type; a bare lambda would
// not compile.
template <class Row>
bool eraseMatching(std::vector<Row>& rows, const std::function<bool(const Row&)>& matches) {
    auto before = rows.size();
    rows.erase(std::remove_if(rows.begin(), rows.end(), matches), rows.end());
    return rows.size() != before;
}

}  // namespace

void VorloStore::removeScanRows(const std::function<bool(const std::string& path)>& matches) {
    removeLastScanRows(matches);
    auto keepLocation = [&](const CacheLocation& location) { return !matches(location.path); };
    caches_->staged.replace(caches_->staged.rows().keepingLocations(keepLocation));

    auto cacheRows = caches_->rows.keepingLocations(keepLocation);
    if (cacheRows != caches_->rows) {
        setCacheItems(std::move(cacheRows));
    }

    std::vector<DevTool> tools;
    tools.reserve(developer_->tools.size());
    for (const auto& tool : developer_->tools) {
        tools.push_back(withoutMatchingPaths(tool, matches));
    }
    if (tools != developer_->tools) {
        setDevTools(std::move(tools));
    }
    // Has to run after setDevTools, because it reads the published list. A rebuilt tool has a new
    // id, so its old id matches no row here and drops out of the selection, as do the ids of
    // undetected tools.
    std::set<std::string> detectedIDs;
    for (const auto& tool : developer_->tools) {
        if (tool.isDetected && scanSelection_.devToolIDs.count(tool.id()) != 0) {
            detectedIDs.insert(tool.id());
        }
    }
    scanSelection_.devToolIDs = std::move(detectedIDs);

    std::function<bool(const SimulatorDevice&)> deviceMatches = [&](const SimulatorDevice& d) {
        return matches(d.folderURL);
    };
    auto devices = developer_->simulators;
    if (eraseMatching(devices, deviceMatches)) {
        setSimulatorDevices(std::move(devices));
    }
    auto running = developer_->runningSimulators;
    if (eraseMatching(running, deviceMatches)) {
        setRunningSimulatorDevices(std::move(running));
    }
    auto runtimes = developer_->runtimes;
    if (eraseMatching(runtimes,
                      std::function<bool(const SimulatorRuntime&)>([&](const SimulatorRuntime& r) {
                          // A runtime without a location is kept and never put to the path test.
                          return !r.locationURL.empty() && matches(r.locationURL);
                      }))) {
        setSimulatorRuntimes(std::move(runtimes));
    }

    auto groups = developer_->projectGroups;
    bool groupsChanged = false;
    for (auto& group : groups) {
        // eraseMatching has to stand left of the ||: with groupsChanged first, one change would
        // short-circuit the call and later groups would keep their deleted artifacts.
        groupsChanged =
            eraseMatching(group.artifacts, std::function<bool(const ProjectCacheArtifact&)>(
                                               [&](const ProjectCacheArtifact& artifact) {
                                                   return matches(artifact.path);
                                               })) ||
            groupsChanged;
    }
    groupsChanged =
        eraseMatching(groups,
                      std::function<bool(const ProjectGroup&)>(
                          [](const ProjectGroup& group) { return group.artifacts.empty(); })) ||
        groupsChanged;
    if (groupsChanged) {
        setProjectGroups(std::move(groups));
    }

    auto statuses = developer_->repoStatusByPath;
    if (std::erase_if(statuses, [&](const auto& entry) { return matches(entry.first); }) > 0) {
        setDevToolRepoStatusByPath(std::move(statuses));
    }
    // Comes before the total is persisted below, so that total is not taken from a summary that
    // still counts the removed rows.
    invalidateSafeCleanupSummary();
    didChange();
    if (lastScanCompletedAt_) {
        persistLastScanSafeRecoverableBytes();
    }
}

void VorloStore::reflectDeletionReportInScanState(const DeletionReport& report) {
    std::set<std::string> deleted;
    for (const auto& item : report.deletedItems) {
        deleted.insert(PathContainment::standardized(item.path));
    }
    if (deleted.empty()) {
        return;
    }
    // Exactly the deleted folders: a row inside a deleted folder is another
    // item and stays until a rescan.
    removeScanRows([&](const std::string& path) {
        // With /a/b deleted, a row for /a/b goes and one for /a/b/c stays;
        // removeTrashedRowsEverywhere takes both.
        return deleted.count(PathContainment::standardized(path)) != 0;
    });
    forgetInLastScanFile(deleted);
}

void VorloStore::removeTrashedRowsEverywhere(const std::set<std::string>& deletedPaths) {
    if (deletedPaths.empty()) {
        return;
    }
    // A deleted folder takes the rows inside it along.
    removeScanRows([&](const std::string& path) {
        const auto standardized = PathContainment::standardized(path);
        return std::any_of(deletedPaths.begin(), deletedPaths.end(),
                           [&](const std::string& deleted) {
                               return PathContainment::isSameOrInside(standardized, deleted);
                           });
    });
    removeUserSelectedRows(deletedPaths);
}

}  // namespace vorlo
