/*
 * Keeps the ids of the caches, developer tools, simulators, runtimes and project artifacts that
 * are selected, one set for each kind in the shared scanSelection_. An id is added only if the
 * current lists hold a row for it, so the sets do not pick up unknown ids. Artifacts are reached
 * by their position in the project groups, and the variant that takes ids looks up that position
 * first.
 */
#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "core/Store/VorloStore.hpp"

namespace vorlo {

namespace {

// The getter lets one search serve rows that keep their id in a field and rows that return it from
// a method.
template <class Rows, class ID, class GetID>
bool containsRow(const Rows& rows, const ID& id, GetID getID) {
    return std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return getID(row) == id; });
}

}  // namespace

void VorloStore::setCacheSelected(const std::string& id, bool isSelected) {
    if (!isSelected) {
        // Deselecting skips the lookup, so an id whose row has since disappeared can still be
        // removed.
        scanSelection_.cacheIDs.erase(id);
    } else if (containsRow(caches_->rows, id, [](const CacheItem& item) { return item.id(); })) {
        scanSelection_.cacheIDs.insert(id);
    }
    didChange();
}

void VorloStore::setAllCachesSelected(bool isSelected, const std::vector<std::string>& ids) {
    if (!isSelected) {
        for (const auto& id : ids) {
            scanSelection_.cacheIDs.erase(id);
        }
        didChange();
        return;
    }
    // Views of the rows' own ids: a select all over many thousands of rows
    // copies none of them to check the ones it is given.
    std::unordered_set<std::string_view> existing;
    existing.reserve(caches_->rows.size());
    for (const auto& item : caches_->rows) {
        // The views point into the rows, so caches_->rows must not change until the loop below is
        // done.
        existing.insert(item.id());
    }
    // Unknown ids are passed over: with rows a and b, the ids a and c add only a.
    for (const auto& id : ids) {
        if (existing.contains(id)) {
            scanSelection_.cacheIDs.insert(id);
        }
    }
    didChange();
}

void VorloStore::setDevToolSelected(const std::string& id, bool isSelected) {
    if (!isSelected) {
        scanSelection_.devToolIDs.erase(id);
    } else if (containsRow(developer_->tools, id, [](const DevTool& tool) { return tool.id(); })) {
        scanSelection_.devToolIDs.insert(id);
    }
    didChange();
}

void VorloStore::setSimulatorDeviceSelected(const UUID& id, bool isSelected) {
    if (!isSelected) {
        scanSelection_.simulatorIDs.erase(id);
    } else if (containsRow(developer_->simulators, id,
                           [](const SimulatorDevice& device) { return device.id; })) {
        scanSelection_.simulatorIDs.insert(id);
    }
    didChange();
}

void VorloStore::setSimulatorRuntimeSelected(const std::string& id, bool isSelected) {
    if (!isSelected) {
        scanSelection_.simulatorRuntimeIDs.erase(id);
    } else if (containsRow(developer_->runtimes, id,
                           [](const SimulatorRuntime& runtime) { return runtime.id; })) {
        scanSelection_.simulatorRuntimeIDs.insert(id);
    }
    didChange();
}

// Gives the group's position and the artifact's position within that group, so the third artifact
// of the first group is (0, 2). The pair holds only as long as projectGroups and its artifacts
// stay unchanged.
std::optional<std::pair<std::size_t, std::size_t>> VorloStore::projectArtifactIndices(
    const std::string& groupID, const std::string& artifactID) const {
    auto group = std::find_if(developer_->projectGroups.begin(), developer_->projectGroups.end(),
                              [&](const ProjectGroup& g) { return g.id() == groupID; });
    if (group == developer_->projectGroups.end()) {
        return std::nullopt;
    }
    const auto& artifacts = group->artifacts;
    auto artifact =
        std::find_if(artifacts.begin(), artifacts.end(),
                     [&](const ProjectCacheArtifact& a) { return a.id() == artifactID; });
    if (artifact == artifacts.end()) {
        return std::nullopt;
    }
    return std::make_pair(static_cast<std::size_t>(group - developer_->projectGroups.begin()),
                          static_cast<std::size_t>(artifact - artifacts.begin()));
}

void VorloStore::setProjectArtifactSelected(std::ptrdiff_t groupIndex, std::ptrdiff_t artifactIndex,
                                            bool isSelected) {
    // An index out of range returns without changing anything or reporting a change. With two
    // artifacts, 0 and 1 are accepted, while -1 and 2 are not.
    if (groupIndex < 0 ||
        static_cast<std::size_t>(groupIndex) >= developer_->projectGroups.size()) {
        return;
    }
    const auto& artifacts =
        developer_->projectGroups[static_cast<std::size_t>(groupIndex)].artifacts;
    if (artifactIndex < 0 || static_cast<std::size_t>(artifactIndex) >= artifacts.size()) {
        return;
    }
    const auto& id = artifacts[static_cast<std::size_t>(artifactIndex)].id();
    if (isSelected) {
        scanSelection_.artifactIDs.insert(id);
    } else {
        scanSelection_.artifactIDs.erase(id);
    }
    didChange();
}

void VorloStore::setProjectArtifactSelected(const std::string& groupID,
                                            const std::string& artifactID, bool isSelected) {
    // Unlike the other setters, this one needs the row to exist for deselecting too: if either id
    // is not found, the selection stays as it is.
    if (auto indices = projectArtifactIndices(groupID, artifactID)) {
        setProjectArtifactSelected(static_cast<std::ptrdiff_t>(indices->first),
                                   static_cast<std::ptrdiff_t>(indices->second), isSelected);
    }
}

}  // namespace vorlo
