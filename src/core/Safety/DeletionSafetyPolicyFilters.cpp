// The gate applied to whole scan rows: a row keeps only the parts the gate
// offers, with its totals and identity following, and disappears when nothing
// of it is offered.
#include <set>

#include "core/Caches/CacheItem.hpp"
#include "core/Developer/DevTool.hpp"
#include "core/Developer/ProjectModels.hpp"
#include "core/Developer/SimulatorDevice.hpp"
#include "core/Safety/DeletionSafetyPolicy.hpp"
#include "core/Utilities/PathContainment.hpp"

namespace vorlo::DeletionSafetyPolicy {

// An item whose locations are all offered comes back as an unchanged copy. withLocations is used
// just when some were dropped, so that totals and identity follow the shorter list.
std::optional<CacheItem> filterCacheItem(const CacheItem& item) {
    std::vector<CacheLocation> offered;
    for (const auto& location : item.locations()) {
        if (isOfferedForCleanup(location.path)) {
            offered.push_back(location);
        }
    }
    // This test has to come before the size comparison: an item with no locations at all would
    // otherwise match 0 against 0 and be kept.
    if (offered.empty()) {
        return std::nullopt;
    }
    if (offered.size() == item.locations().size()) {
        return item;
    }
    return item.withLocations(std::move(offered));
}

std::vector<CacheItem> filterCacheItems(const std::vector<CacheItem>& items) {
    std::vector<CacheItem> result;
    for (const auto& item : items) {
        if (auto filtered = filterCacheItem(item)) {
            result.push_back(std::move(*filtered));
        }
    }
    return result;
}

std::optional<DevTool> devToolFilteredToOfferedCleanup(const DevTool& tool) {
    std::vector<std::string> offered;
    for (const auto& path : tool.paths()) {
        if (isOfferedForCleanup(path)) {
            offered.push_back(PathContainment::standardized(path));
        }
    }
    if (offered.empty()) {
        return std::nullopt;
    }
    // Size entries are matched by exact text against the standardized offered paths, so a size
    // counts towards the total only if its key has that same form.
    const std::set<std::string> keys(offered.begin(), offered.end());
    DevTool::SizesByPath sizes;
    std::int64_t total = 0;
    for (const auto& [path, bytes] : tool.pathSizeBytesByPath) {
        if (keys.count(path) > 0) {
            sizes.emplace(path, bytes);
            total += bytes;
        }
    }
    // Kept sizes of 300 and 200 give 500, detected. Kept entries that add up to 0 give size 0 and
    // undetected, which also clears the selection below. With no matching entry nothing was
    // measured per path, so the tool's own size stands and it stays detected.
    const std::int64_t sizeBytes = total > 0 ? total : (sizes.empty() ? tool.sizeBytes : 0);
    const bool isDetected = total > 0 || sizes.empty();
    return DevTool(tool.definitionKey(), tool.toolName, offered, sizeBytes, std::move(sizes),
                   tool.lastModified, tool.isSelected && isDetected, isDetected, tool.safetyInfo,
                   tool.reinstallSafety);
}

std::optional<ProjectGroup> projectGroupFilteredToOfferedCleanup(const ProjectGroup& group) {
    std::vector<ProjectCacheArtifact> kept;
    for (const auto& artifact : group.artifacts) {
        if (isOfferedForCleanup(artifact.path)) {
            kept.push_back(artifact);
        }
    }
    if (kept.empty()) {
        return std::nullopt;
    }
    // kept is filled from artifacts in order without additions, so equal counts mean nothing was
    // removed.
    if (kept.size() == group.artifacts.size()) {
        return group;
    }
    ProjectGroup filtered = group;
    filtered.artifacts = std::move(kept);
    return filtered;
}

// A device is judged by its one folder, so it is kept whole or dropped whole.
std::optional<SimulatorDevice> simulatorFilteredToOfferedCleanup(const SimulatorDevice& device) {
    if (isOfferedForCleanup(device.folderURL)) {
        return device;
    }
    return std::nullopt;
}

}  // namespace vorlo::DeletionSafetyPolicy
