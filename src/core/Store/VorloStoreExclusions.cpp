/*
 * Applies the user's exclusions and safety overrides to the saved stores and to the results
 * already on screen. An exclusion is written first, then the store's copy of the lists is
 * reloaded, and then staged data, selection and visible rows are cleared of the excluded item.
 * Most row changes are made on a copy and published through a setter. A failed save is reported
 * but doesn't stop the rest, so the screen follows the user's choice either way. Resetting an
 * override works in a similar order: remove it, reload the overridden paths, and put the automatic
 * rating back on the row.
 */
#include <algorithm>

#include "core/Composition/CoreServices.hpp"
#include "core/Developer/DevScanner.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Safety/ExplanationDatabase.hpp"
#include "core/Safety/ExplanationResolver.hpp"
#include "core/Safety/SafetyInfoExplanations.hpp"
#include "core/Safety/UserOverridesStore.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/FilePathDisplay.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

namespace {

const std::string& exclusionFailureMessage() {
    // Looked up on the first call and then kept, which is why a reference can be returned.
    static const std::string message = Bundle::localizedString(
        "Glimbrook couldn't save your exclusions. This change lasts until Glimbrook quits.");
    return message;
}

const std::string kDash = " \xE2\x80\x94 ";  // " — "

// What the user is told when a store could not save: what was lost, then why,
// naming the file.
std::string saveFailureMessage(const std::string& message,
                               const std::optional<std::string>& failure) {
    // With a recorded failure the two texts are separated by a blank line; without one the message
    // stands alone.
    return failure ? message + "\n\n" + *failure : message;
}

const std::string& overrideFailureMessage() {
    static const std::string message = Bundle::localizedString(
        "Glimbrook couldn't save your safety choices. This change lasts until Glimbrook quits.");
    return message;
}

}  // namespace

// Returns nothing, so callers can't tell a failed save from a good one and go on to reset the row.
// The error message is the only trace of the failure.
void VorloStore::removeUserOverride(const std::string& path) {
    if (!UserOverridesStore::remove(path)) {
        assign(errorMessage_,
               std::optional<std::string>(saveFailureMessage(
                   overrideFailureMessage(), UserOverridesStore::lastWriteFailure())));
    }
}

void VorloStore::refreshUserOverridePaths() {
    assign(userOverridePaths_, UserOverridesStore::allOverriddenPaths());
}

// Has to follow writes to either exclusion store, because excludedPaths_ is a copy that goes
// stale. everythingElseBreakdown filters with that copy and uses it in its cache key.
void VorloStore::refreshExcludedPaths() {
    excludedPaths_ = ExcludedPathsStore::allExcludedPaths();
    excludedSimulatorRuntimes_ = ExcludedSimulatorRuntimesStore::allEntries();
    ++exclusionRevision_;
    didChange();
}

// Doesn't reload the lists. Callers may write several paths in a row and then call
// refreshExcludedPaths once.
void VorloStore::writeExclusion(const std::string& path, const std::string& displayName) {
    if (!ExcludedPathsStore::write(path, displayName, now_())) {
        assign(errorMessage_,
               std::optional<std::string>(saveFailureMessage(
                   exclusionFailureMessage(), ExcludedPathsStore::lastWriteFailure())));
    }
}

// Clears the item from the places that could bring it back or still act on it: staged rows, sizes
// being waited for, the selection and the visible rows.
void VorloStore::excludeFromScans(const CacheItem& item) {
    for (const auto& path : item.paths()) {
        writeExclusion(path, item.appName);
    }
    refreshExcludedPaths();
    std::set<std::string> excluded(item.standardizedPaths().begin(),
                                   item.standardizedPaths().end());
    std::vector<CacheItem> staged;
    for (const auto& row : caches_->staged.rows()) {
        if (row.id() == item.id()) {
            continue;
        }
        // Another staged row may share a folder with the excluded item. A row with locations /a
        // and /b loses /a when that is excluded and stays with /b; a row for which nothing is kept
        // is dropped. Paths are standardized on both sides so that different spellings of one
        // folder match.
        if (auto kept = row.keepingLocations([&](const CacheLocation& location) {
                return excluded.count(PathContainment::standardized(location.path)) == 0;
            })) {
            staged.push_back(std::move(*kept));
        }
    }
    caches_->staged.replace(std::move(staged));
    for (const auto& path : excluded) {
        caches_->pendingSizePaths.erase(path);
    }
    scanSelection_.cacheIDs.erase(item.id());
    // Works on a copy of the handles, so the published list is unchanged until setCacheItems
    // replaces it.
    auto rows = caches_->rows.handles();
    std::erase_if(rows, [&](const CacheRowList::Handle& row) { return row->id() == item.id(); });
    setCacheItems(CacheRowList(std::move(rows)));
}

// The staged and pending entries must go along with the visible row, since both are keyed by the
// tool's id and would otherwise outlive it.
void VorloStore::excludeFromScans(const DevTool& tool) {
    for (const auto& path : tool.paths()) {
        writeExclusion(path, tool.toolName);
    }
    refreshExcludedPaths();
    developer_->stagedToolsByID.erase(tool.id());
    developer_->pendingToolSizeIDs.erase(tool.id());
    scanSelection_.devToolIDs.erase(tool.id());
    auto rows = developer_->tools;
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const DevTool& row) { return row.id() == tool.id(); }),
               rows.end());
    setDevTools(std::move(rows));
}

// A device is excluded by its folder; the name and runtime version are joined only to label the
// entry.
void VorloStore::excludeFromScans(const SimulatorDevice& device) {
    writeExclusion(device.folderURL, device.deviceName + kDash + device.runtimeVersion);
    refreshExcludedPaths();
    developer_->stagedSimulatorsByID.erase(device.id);
    scanSelection_.simulatorIDs.erase(device.id);
    auto rows = developer_->simulators;
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const SimulatorDevice& row) { return row.id == device.id; }),
               rows.end());
    setSimulatorDevices(std::move(rows));
}

// Runtimes have a store of their own and are not written by path. The shared refresh still
// applies, as it reloads both lists.
void VorloStore::excludeFromScans(const SimulatorRuntime& runtime) {
    if (!ExcludedSimulatorRuntimesStore::write(runtime, now_())) {
        assign(errorMessage_,
               std::optional<std::string>(saveFailureMessage(
                   exclusionFailureMessage(), ExcludedSimulatorRuntimesStore::lastWriteFailure())));
    }
    refreshExcludedPaths();
    scanSelection_.simulatorRuntimeIDs.erase(runtime.id);
    auto rows = developer_->runtimes;
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const SimulatorRuntime& row) { return row.id == runtime.id; }),
               rows.end());
    setSimulatorRuntimes(std::move(rows));
}

// Excludes one artifact and leaves the rest of its project in place. If the ids no longer match a
// row, nothing is written.
void VorloStore::excludeProjectArtifactFromScans(const std::string& groupID,
                                                 const std::string& artifactID) {
    auto indices = projectArtifactIndices(groupID, artifactID);
    if (!indices) {
        return;
    }
    const auto& group = developer_->projectGroups[indices->first];
    const auto& artifact = group.artifacts[indices->second];
    writeExclusion(artifact.path, group.displayName + kDash + rowTag(artifact.kind));
    refreshExcludedPaths();
    scanSelection_.artifactIDs.erase(artifactID);
    auto groups = developer_->projectGroups;
    // The positions found at the top are used again on this copy, so nothing in between may
    // reorder or replace projectGroups.
    auto& artifacts = groups[indices->first].artifacts;
    artifacts.erase(
        std::remove_if(artifacts.begin(), artifacts.end(),
                       [&](const ProjectCacheArtifact& a) { return a.id() == artifactID; }),
        artifacts.end());
    // A project that has lost its last artifact would remain as an empty heading, so groups
    // without artifacts are removed too.
    groups.erase(std::remove_if(groups.begin(), groups.end(),
                                [](const ProjectGroup& g) { return g.artifacts.empty(); }),
                 groups.end());
    setProjectGroups(std::move(groups));
}

// Writes the project's root path rather than one entry per artifact. The selection is keyed by
// artifact, though, so each id has to be cleared on its own.
void VorloStore::excludeProjectGroupFromScans(const std::string& groupID) {
    auto group = std::find_if(developer_->projectGroups.begin(), developer_->projectGroups.end(),
                              [&](const ProjectGroup& g) { return g.id() == groupID; });
    if (group == developer_->projectGroups.end()) {
        return;
    }
    writeExclusion(group->rootPath, group->displayName);
    refreshExcludedPaths();
    for (const auto& artifact : group->artifacts) {
        scanSelection_.artifactIDs.erase(artifact.id());
    }
    auto groups = developer_->projectGroups;
    groups.erase(std::remove_if(groups.begin(), groups.end(),
                                [&](const ProjectGroup& g) { return g.id() == groupID; }),
                 groups.end());
    setProjectGroups(std::move(groups));
}

void VorloStore::excludeFoldersFromScans(const std::vector<std::string>& folders) {
    bool excludedSomething = false;
    for (const auto& folder : folders) {
        // Folders already covered are passed over, so they don't get an entry of their own. If
        // that holds for the whole list, nothing is reloaded or pruned.
        if (ExcludedPathsStore::isExcluded(folder)) {
            continue;
        }
        writeExclusion(folder, PathText::lastComponent(folder));
        excludedSomething = true;
    }
    if (excludedSomething) {
        refreshExcludedPaths();
        pruneExcludedResults();
    }
}

// Brings all current results in line with the exclusion lists, where the excludeFromScans
// overloads remove one known item. Rows go first, because the selection is rebuilt further down
// from the rows that are left.
void VorloStore::pruneExcludedResults() {
    auto excluded = [](const std::string& path) { return ExcludedPathsStore::isExcluded(path); };
    removeScanRows(excluded);
    for (auto it = developer_->stagedToolsByID.begin(); it != developer_->stagedToolsByID.end();) {
        const auto& paths = it->second.paths();
        // A tool stays staged while at least one of its paths is not excluded: with /a excluded, a
        // tool using /a and /b stays. any_of is false for an empty list, so a tool without paths
        // is dropped.
        bool keep = std::any_of(paths.begin(), paths.end(),
                                [&](const std::string& path) { return !excluded(path); });
        it = keep ? std::next(it) : developer_->stagedToolsByID.erase(it);
    }
    for (auto it = developer_->stagedSimulatorsByID.begin();
         it != developer_->stagedSimulatorsByID.end();) {
        it = excluded(it->second.folderURL) ? developer_->stagedSimulatorsByID.erase(it)
                                            : std::next(it);
    }
    // The loop only erases, so comparing sizes is enough to tell whether something was removed.
    const auto pendingBefore = caches_->pendingSizePaths.size();
    for (auto it = caches_->pendingSizePaths.begin(); it != caches_->pendingSizePaths.end();) {
        it = excluded(*it) ? caches_->pendingSizePaths.erase(it) : std::next(it);
    }
    if (caches_->pendingSizePaths.size() != pendingBefore) {
        // A shown row may have waited for one of those folders: the rows read
        // differently now, though none of them changed.
        ++caches_->revision;
        caches_->changes.breakChain();
    }
    // The selection is rebuilt as the ids that are both selected and still shown. With a, b and c
    // selected and b pruned, a and c remain. An id left behind would keep a row selected that the
    // user can no longer see.
    std::set<std::string> cacheIDs;
    for (const auto& item : caches_->rows) {
        if (scanSelection_.cacheIDs.count(item.id()) != 0) {
            cacheIDs.insert(item.id());
        }
    }
    std::set<std::string> artifactIDs;
    for (const auto& group : developer_->projectGroups) {
        for (const auto& artifact : group.artifacts) {
            if (scanSelection_.artifactIDs.count(artifact.id()) != 0) {
                artifactIDs.insert(artifact.id());
            }
        }
    }
    std::set<UUID> simulatorIDs;
    for (const auto& device : developer_->simulators) {
        if (scanSelection_.simulatorIDs.count(device.id) != 0) {
            simulatorIDs.insert(device.id);
        }
    }
    scanSelection_.cacheIDs = std::move(cacheIDs);
    scanSelection_.artifactIDs = std::move(artifactIDs);
    scanSelection_.simulatorIDs = std::move(simulatorIDs);
    didChange();
    pruneExcludedLargeFiles();
}

// Works out the rating an item has without the user's choice. A database record for its definition
// key wins; otherwise the first location decides. An item with no locations keeps its present
// rating, as there is no folder to judge by.
SafetyInfo VorloStore::resolvedAutomaticSafety(const CacheItem& item) const {
    if (const auto& key = item.definitionKey()) {
        if (auto record = ExplanationDatabase::record(*key)) {
            return ExplanationDatabase::safetyInfo(*record);
        }
    }
    if (item.locations().empty()) {
        return item.safetyInfo;
    }
    const auto& first = item.locations().front();
    // The headline prefers a display name derived from the folder and falls back to the item's own
    // name. resetCacheItemToAutomatic later uses the headline as the row's name.
    auto headline = appDisplayName(first.folderName).value_or(item.appName);
    return ExplanationResolver::initialSafetyForCacheFolder(first.folderName, headline, first.path,
                                                            *services_->gate);
}

// Removes the override of each location, not just the first, and then gives the row its automatic
// rating and name. An unknown id changes nothing.
void VorloStore::resetCacheItemToAutomatic(const std::string& id) {
    auto row = std::find_if(caches_->rows.begin(), caches_->rows.end(),
                            [&](const CacheItem& item) { return item.id() == id; });
    if (row == caches_->rows.end()) {
        return;
    }
    // The position replaces the iterator for the later steps, where caches_->rows is reassigned
    // through setCacheItems and an iterator into the old list would no longer be usable.
    auto index = static_cast<std::size_t>(row - caches_->rows.begin());
    for (const auto& location : row->locations()) {
        removeUserOverride(location.path);
    }
    refreshUserOverridePaths();
    auto safety = resolvedAutomaticSafety(caches_->rows[index]);
    auto reset = caches_->rows[index];
    reset.safetyInfo = safety;
    // The row is published twice, first with the new rating under its old name and then with the
    // headline as its name. The second call uses the same index, so it depends on the first
    // keeping the row order.
    setCacheItems(caches_->rows.replacing(index, reset));
    reset.appName = safety.headline;
    setCacheItems(caches_->rows.replacing(index, std::move(reset)));
}

void VorloStore::resetDevToolToAutomatic(const std::string& id) {
    auto row = std::find_if(developer_->tools.begin(), developer_->tools.end(),
                            [&](const DevTool& tool) { return tool.id() == id; });
    if (row == developer_->tools.end()) {
        return;
    }
    // The override belongs to one primary path. A tool without such a path has nothing to reset,
    // and its row is left as it is.
    auto primary = row->primaryOverridePath();
    if (!primary) {
        return;
    }
    auto index = static_cast<std::size_t>(row - developer_->tools.begin());
    removeUserOverride(*primary);
    refreshUserOverridePaths();
    auto rows = developer_->tools;
    rows[index].safetyInfo = DevScanner::automaticSafetyInfo(rows[index].toolName, primary);
    setDevTools(std::move(rows));
}

// Takes signed positions and ignores those out of range. The group index must be proven valid
// before the second check, which reads that group's artifacts.
void VorloStore::resetProjectArtifactToAutomatic(std::ptrdiff_t groupIndex,
                                                 std::ptrdiff_t artifactIndex) {
    if (groupIndex < 0 ||
        static_cast<std::size_t>(groupIndex) >= developer_->projectGroups.size()) {
        return;
    }
    auto g = static_cast<std::size_t>(groupIndex);
    if (artifactIndex < 0 ||
        static_cast<std::size_t>(artifactIndex) >= developer_->projectGroups[g].artifacts.size()) {
        return;
    }
    auto a = static_cast<std::size_t>(artifactIndex);
    // A copy, so its path and kind stay readable whatever happens to the list during the calls
    // below.
    const auto artifact = developer_->projectGroups[g].artifacts[a];
    removeUserOverride(artifact.path);
    refreshUserOverridePaths();
    auto groups = developer_->projectGroups;
    // Rebuilds the explanation from the artifact's kind and path. The reinstall command is carried
    // over from the current info, and the last argument only says whether a check-first reason
    // exists, not what it is.
    groups[g].artifacts[a].safetyInfo = SafetyInfoExplanations::forStaleProjectArtifact(
        std::string(explanationKey(artifact.kind)), rowTag(artifact.kind), artifact.path,
        artifact.safetyInfo.reinstallCommand, SafetyLevel::safe,
        artifact.checkFirstReason.has_value());
    setProjectGroups(std::move(groups));
}

// Turns ids into positions at the moment of the call, so a caller need not hold indices that a
// list change could make stale. Ids that match nothing are ignored.
void VorloStore::resetProjectArtifactToAutomatic(const std::string& groupID,
                                                 const std::string& artifactID) {
    if (auto indices = projectArtifactIndices(groupID, artifactID)) {
        resetProjectArtifactToAutomatic(static_cast<std::ptrdiff_t>(indices->first),
                                        static_cast<std::ptrdiff_t>(indices->second));
    }
}

}  // namespace vorlo
