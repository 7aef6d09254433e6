/*
 * Answers for removed apps by combining a disk index, file checks and the remembered drive apps.
 * One predicate, isStillRemoved, gives every verdict here, so draining records, preparing a
 * review, confirming it and noticing returns agree on what gone means. Checking records and the
 * two review steps build their own index per call, while returnedApps relies on the identifiers
 * its caller passes. Nothing is kept between calls, so a verdict describes only the moment it was
 * taken.
 */
#include "core/RemovedAppWatch/RemovedAppPresence.hpp"

#include <algorithm>

#include "core/Apps/AppGroupClaims.hpp"
#include "core/Apps/AppUninstallScanPolicy.hpp"
#include "core/Apps/DriveAppMemory.hpp"
#include "core/RemovedApps/ApplicationsFolderWatcher.hpp"
#include "core/RemovedApps/RemovedAppWatchPolicy.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/FileSystem/FileExistence.hpp"

namespace vorlo::RemovedAppPresence {

namespace {

using Clock = std::chrono::system_clock;

// The empty index to reuse means no entry is carried over from an earlier walk, so a root that
// cannot be listed now contributes no apps.
ApplicationsFolderWatcher::Index currentIndex() {
    return ApplicationsFolderWatcher::index(RemovedAppWatchPolicy::installedAppRoots(), {});
}

// The file system and the clock are read on each call, so the same app can get another answer a
// moment later. The identifier set comes from the caller, which lets one index serve many apps.
bool isStillRemoved(const InstalledApp& app, const std::set<std::string>& installedBundleIDs) {
    const bool exists = itemExists(app.bundleURL);
    const bool otherCopy = RemovedAppWatchPolicy::otherCopyExists(app);
    const bool removedByVorlo = RemovedAppHandoff::isIgnored(app.id(), Clock::now());
    return RemovedAppWatchPolicy::shouldOfferReview(app, exists, installedBundleIDs, otherCopy,
                                                    removedByVorlo);
}

std::vector<InstalledApp> indexedApps(const ApplicationsFolderWatcher::Index& index) {
    std::vector<InstalledApp> apps;
    for (const auto& [path, app] : index.apps) {
        apps.push_back(app);
    }
    return apps;
}

}  // namespace

InstalledApp app(const RemovedAppHandoff::Record& record) {
    InstalledApp result;
    result.name = record.name;
    result.bundleURL = record.path;
    result.bundleID = record.bundleID;
    return result;
}

std::vector<CheckedRecord> checkPendingRecords() {
    std::vector<CheckedRecord> checked;
    const std::vector<RemovedAppHandoff::Record> records = RemovedAppHandoff::pending(Clock::now());
    if (records.empty()) {
        return checked;
    }
    std::vector<std::string> roots;
    for (const std::string& root : RemovedAppWatchPolicy::installedAppRoots()) {
        roots.push_back(RemovedAppWatchPolicy::normalizedPath(PathContainment::standardized(root)));
    }
    // One index serves the whole batch, and the early return above spares the disk walk when no
    // record is pending.
    const std::set<std::string> installed = currentIndex().bundleIDs();
    for (const RemovedAppHandoff::Record& record : records) {
        const bool valid =
            RemovedAppWatchPolicy::isValidRecord(record.path, record.bundleID, record.name, roots);
        // An invalid record still yields an entry, marked as not removed, and the && keeps its
        // path from being looked up on disk.
        checked.push_back({record, valid && isStillRemoved(app(record), installed)});
    }
    return checked;
}

ReviewContext reviewContext(const InstalledApp& removed, std::optional<std::uint64_t> fileNumber) {
    const ApplicationsFolderWatcher::Index index = currentIndex();
    const std::vector<InstalledApp> remembered = DriveAppMemory::apps(removed.id());
    ReviewContext context;
    context.stillRemoved = isStillRemoved(removed, index.bundleIDs());
    const std::vector<InstalledApp> listed = indexedApps(index);
    // The removed app's own id is excluded, so a remembered entry for it does not count as a
    // survivor.
    context.survivors = unlistedDriveApps(listed, {removed.id()}, remembered);
    context.survivors.insert(context.survivors.end(), listed.begin(), listed.end());
    context.trashedBundleURL =
        RemovedAppWatchPolicy::trashedCopy(fileNumber, RemovedAppWatchPolicy::userTrashFolder());
    return context;
}

std::optional<RemovedAppLeftoverPlan> revalidate(const RemovedAppLeftoverPlan& plan) {
    const ApplicationsFolderWatcher::Index index = currentIndex();
    // This comes before the item filter because a returned app ends the plan as a whole, whatever
    // its items are.
    if (!isStillRemoved(plan.app, index.bundleIDs())) {
        return std::nullopt;
    }
    std::vector<InstalledApp> survivors = indexedApps(index);
    const std::vector<InstalledApp> unlisted =
        unlistedDriveApps(survivors, {plan.app.id()}, DriveAppMemory::apps(plan.app.id()));
    survivors.insert(survivors.end(), unlisted.begin(), unlisted.end());
    const bool holdsGroupContainers =
        std::any_of(plan.items.begin(), plan.items.end(), [](const UninstallItem& item) {
            return item.category == UninstallCategory::groupContainers;
        });
    const AppGroupClaims claims = AppGroupClaims::gather(
        survivors, holdsGroupContainers, CodeSignature::read, DriveAppMemory::presentEntries());
    RemovedAppLeftoverPlan kept = plan;
    // Items are matched by last path component and category against the survivors gathered just
    // now, so an app installed since the review was prepared can withdraw an item the user had
    // already confirmed. Erasing from the copy leaves the caller's plan as it was and keeps the
    // ticks of the remaining items.
    std::erase_if(kept.items, [&](const UninstallItem& item) {
        return AppUninstallScanPolicy::claimant(
                   PathText::lastComponentIgnoringTrailingSlashes(item.path), item.category,
                   plan.app.id(), survivors, claims)
            .has_value();
    });
    return kept;
}

std::set<std::string> returnedApps(const std::vector<InstalledApp>& apps,
                                   const std::set<std::string>& installedBundleIDs) {
    std::set<std::string> back;
    for (const InstalledApp& app : apps) {
        // The ids go into a set, so an app passed twice is returned once.
        if (!isStillRemoved(app, installedBundleIDs)) {
            back.insert(app.id());
        }
    }
    return back;
}

std::vector<InstalledApp> unlistedDriveApps(const std::vector<InstalledApp>& listed,
                                            const std::set<std::string>& removing,
                                            const std::vector<InstalledApp>& remembered) {
    std::set<std::string> known = removing;
    for (const InstalledApp& app : listed) {
        known.insert(app.id());
    }
    std::vector<InstalledApp> unlisted;
    for (const InstalledApp& app : remembered) {
        // insert reports whether the id was new, which filters and removes duplicates in one step.
        // With A listed, B being removed and A, B, C, C remembered, only the first C is returned.
        if (known.insert(app.id()).second) {
            unlisted.push_back(app);
        }
    }
    return unlisted;
}

}  // namespace vorlo::RemovedAppPresence
