/*
 * Narrows scan rows to the paths a DeletionGate offers, and gives nothing for a row with none
 * left. A tool is rebuilt with its sizes added up again, a group loses the artifacts not offered,
 * and a device, which is judged by one folder, stays whole or goes.
 */
#include "core/Developer/OfferedDeveloperRows.hpp"

#include <set>

#include "core/Utilities/PathContainment.hpp"

namespace vorlo::DeletionSafetyPolicy {

std::optional<DevTool> devToolFilteredToOfferedCleanup(const DevTool& tool,
                                                       const DeletionGate& gate) {
    std::vector<std::string> offered;
    for (const auto& path : tool.paths()) {
        if (gate.isOfferedForCleanup(path)) {
            offered.push_back(PathContainment::standardized(path));
        }
    }
    if (offered.empty()) {
        return std::nullopt;
    }
    // Sizes are matched by standardized path, so an entry under another spelling is not counted.
    const std::set<std::string> keys(offered.begin(), offered.end());
    DevTool::SizesByPath sizes;
    std::int64_t total = 0;
    for (const auto& [path, bytes] : tool.pathSizeBytesByPath) {
        if (keys.count(path) > 0) {
            sizes.emplace(path, bytes);
            total += bytes;
        }
    }
    // With sizes 30 and 20 and just the first path offered, the row shows 30. Sizes that add up to
    // 0 give an undetected, unselected row. With no size for any offered path, the tool's own
    // total stays and the row counts as detected.
    const std::int64_t sizeBytes = total > 0 ? total : (sizes.empty() ? tool.sizeBytes : 0);
    const bool isDetected = total > 0 || sizes.empty();
    return DevTool(tool.definitionKey(), tool.toolName, offered, sizeBytes, std::move(sizes),
                   tool.lastModified, tool.isSelected && isDetected, isDetected, tool.safetyInfo,
                   tool.reinstallSafety);
}

std::optional<ProjectGroup> projectGroupFilteredToOfferedCleanup(const ProjectGroup& group,
                                                                 const DeletionGate& gate) {
    std::vector<ProjectCacheArtifact> kept;
    for (const auto& artifact : group.artifacts) {
        if (gate.isOfferedForCleanup(artifact.path)) {
            kept.push_back(artifact);
        }
    }
    if (kept.empty()) {
        return std::nullopt;
    }
    // Kept is a subset of the artifacts, so equal counts mean nothing was dropped.
    if (kept.size() == group.artifacts.size()) {
        return group;
    }
    ProjectGroup filtered = group;
    filtered.artifacts = std::move(kept);
    return filtered;
}

std::optional<SimulatorDevice> simulatorFilteredToOfferedCleanup(const SimulatorDevice& device,
                                                                 const DeletionGate& gate) {
    if (gate.isOfferedForCleanup(device.folderURL)) {
        return device;
    }
    return std::nullopt;
}

}  // namespace vorlo::DeletionSafetyPolicy
