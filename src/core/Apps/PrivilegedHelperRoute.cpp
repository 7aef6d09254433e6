#include "core/Apps/PrivilegedHelperRoute.hpp"

#include <set>
#include <vector>

#include "core/Deletion/FileProtection.hpp"
#include "core/Deletion/RemovalRun.hpp"
#include "core/Helper/HelperService.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/FileSystem/FileExistence.hpp"

namespace vorlo {

namespace {

std::string key(const std::string& path) {
    return PathContainment::standardized(path);
}

bool eligible(const RemovalRun& run, const std::string& path) {
    return run.privilegedEligiblePaths != nullptr &&
           run.privilegedEligiblePaths->count(key(path)) > 0;
}

std::vector<std::string> standardized(const std::vector<std::string>& paths) {
    std::vector<std::string> result;
    result.reserve(paths.size());
    for (const std::string& path : paths) {
        result.push_back(key(path));
    }
    return result;
}

// Chosen bundles the system protects, then chosen bundles the helper cannot
// reach: neither goes to the helper, and each keeps its list place.
void settleChosenBundles(RemovalRun& run) {
    std::vector<FailedDeletionItem> settled;
    settled.reserve(run.failedItems.size());
    for (const FailedDeletionItem& item : run.failedItems) {
        if (PrivilegedHelperRoute::isChosenBundle(item.path, run) &&
            item.reason == CleanFailureReason::needsFullDiskAccess &&
            FileProtection::blocksRemoval(item.path)) {
            settled.push_back(item.withReason(CleanFailureReason::systemProtected));
        } else {
            settled.push_back(item);
        }
    }
    for (FailedDeletionItem& item : settled) {
        const bool unreachable = PrivilegedHelperRoute::isChosenBundle(item.path, run) &&
                                 !PrivilegedHelperRoute::helperCanReach(item.path, run);
        if (unreachable && (item.reason == CleanFailureReason::needsFullDiskAccess ||
                            item.reason == CleanFailureReason::needsAdministrator ||
                            item.reason == CleanFailureReason::unknown)) {
            item = item.withReason(CleanFailureReason::moveInFinder);
        }
    }
    run.failedItems = std::move(settled);
}

// A failure the helper is asked to move: eligible, still there, within its
// reach, and refused for no known reason (or, for a chosen bundle, for lack
// of Full Disk Access). A failure for want of an administrator never is.
bool isCandidate(const FailedDeletionItem& item, const RemovalRun& run) {
    if (!eligible(run, item.path) || !targetExists(item.path) ||
        !PrivilegedHelperRoute::helperCanReach(item.path, run)) {
        return false;
    }
    return item.reason == CleanFailureReason::unknown ||
           (item.reason == CleanFailureReason::needsFullDiskAccess &&
            PrivilegedHelperRoute::isChosenBundle(item.path, run));
}

// The helper's Trash folder, or while it is not made yet the nearest folder
// above it (within the home folder): the volume it will be made on.
std::string helperTrashOrWhereItWillBe(const std::string& home) {
    std::string folder = HelperService::trashFilesFolder(home);
    while (folder.size() > home.size() && !targetExists(folder)) {
        folder = PathContainment::standardized(folder + "/..");
    }
    return folder;
}

}  // namespace

bool PrivilegedHelperRoute::claims(const RemovalItem&, const RemovalRun& run) const {
    return run.privilegedEligiblePaths != nullptr && !run.privilegedEligiblePaths->empty();
}

void PrivilegedHelperRoute::remove(const RemovalItem& item, RemovalRun& run) const {
    run.held[this].push_back(item.path);
}

void PrivilegedHelperRoute::finish(RemovalRun& run) const {
    auto found = run.held.find(this);
    if (found == run.held.end()) {
        return;
    }
    run.held.erase(found);
    // Every failure of such a run is held here: the passes read the run's
    // failed list, in its order.
    settleChosenBundles(run);
    std::vector<std::string> candidatePaths;
    std::set<UUID> candidateIDs;
    for (const FailedDeletionItem& item : run.failedItems) {
        if (isCandidate(item, run)) {
            candidatePaths.push_back(item.path);
            candidateIDs.insert(item.id);
        }
    }
    if (candidatePaths.empty()) {
        return;
    }
    run.movePrivileged(candidatePaths, candidateIDs);
}

bool PrivilegedHelperRoute::isChosenBundle(const std::string& path, const RemovalRun& run) {
    const std::string bundle = key(path);
    if (run.privilegedBundlePaths == nullptr || run.privilegedBundlePaths->count(bundle) == 0) {
        return false;
    }
    const std::string name = FailedDeletionItem::defaultDisplayName(bundle);
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || name.substr(dot + 1) != "app") {
        return false;
    }
    const FileDeleter::AppBundleRules& rules = run.effects.appBundles;
    if (!rules.isRealAppBundle(bundle)) {
        return false;
    }
    const std::string& home = run.effects.home;
    return rules.folderDepth(bundle, standardized(rules.appFolderRoots(home)), home).has_value();
}

bool PrivilegedHelperRoute::helperCanReach(const std::string& path, const RemovalRun& run) {
    const std::string standardizedPath = key(path);
    const FileDeleter::AppBundleRules& rules = run.effects.appBundles;
    const std::string& home = run.effects.home;
    // The helper renames into the Trash of the home folder and refuses what
    // lies on another volume than that Trash: so does this check.
    if (!rules.isOnHomeVolume(standardizedPath, helperTrashOrWhereItWillBe(home))) {
        return false;
    }
    if (!isChosenBundle(path, run)) {
        return true;
    }
    return rules.reachDepth(standardizedPath, standardized(rules.builtInRoots(home))).has_value();
}

}  // namespace vorlo
