/*
 * Keeps the selection of installed apps and turns it into an uninstall plan for review. For each
 * selected app the leftovers are collected in the background; then the items are compared with the
 * apps that remain, and the finished plan is stored in uninstall_. Until a removable total has
 * been measured for an app, its bundle size stands in for it.
 */
#include <algorithm>
#include <utility>

#include "core/Store/UninstallPlanning.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/BackgroundWork.hpp"

namespace vorlo {

void VorloStore::toggleAppSelected(const std::string& id) {
    auto selection = uninstall_.selectedAppIDs;
    // Erasing nothing means the id was not selected, and only then must the app be installed. A
    // selected app that has since disappeared can therefore still be deselected.
    if (selection.erase(id) == 0) {
        const bool installed = std::any_of(installedApps_.begin(), installedApps_.end(),
                                           [&](const InstalledApp& app) { return app.id() == id; });
        if (!installed) {
            return;
        }
        selection.insert(id);
    }
    assign(uninstall_.selectedAppIDs, std::move(selection));
}

void VorloStore::setAppsSelected(const std::vector<std::string>& ids, bool selected) {
    auto selection = uninstall_.selectedAppIDs;
    if (selected) {
        std::set<std::string> installed;
        for (const auto& app : installedApps_) {
            installed.insert(app.id());
        }
        for (const auto& id : ids) {
            if (installed.contains(id)) {
                selection.insert(id);
            }
        }
    } else {
        for (const auto& id : ids) {
            selection.erase(id);
        }
    }
    assign(uninstall_.selectedAppIDs, std::move(selection));
}

// The id is not checked against the installed apps here; selectedApps passes over one that matches
// none.
void VorloStore::selectOnlyApp(const std::string& id) {
    assign(uninstall_.selectedAppIDs, std::set<std::string>{id});
}

std::vector<InstalledApp> VorloStore::selectedApps() const {
    std::vector<InstalledApp> apps;
    for (const auto& app : installedApps_) {
        if (uninstall_.selectedAppIDs.contains(app.id())) {
            apps.push_back(app);
        }
    }
    return apps;
}

std::int64_t VorloStore::selectedAppsRemovableBytes() const {
    std::int64_t total = 0;
    for (const auto& app : selectedApps()) {
        total += removableBytes(app);
    }
    return total;
}

std::int64_t VorloStore::removableBytes(const InstalledApp& app) const {
    auto found = uninstall_.removableBytesByAppID.find(app.id());
    // A measured total takes precedence, even if it is zero. An app with a bundle of 200 bytes and
    // a measured total of 350 counts as 350, and as 200 before it is measured.
    return found != uninstall_.removableBytesByAppID.end() ? found->second : app.bundleSizeBytes;
}

bool VorloStore::hasMeasuredAllRemovableTotals() const {
    // all_of is true for an empty list, so without this check having no apps would count as having
    // measured them all. hasFinishedMeasuringApps does treat an empty list as finished.
    if (installedApps_.empty()) {
        return false;
    }
    return std::all_of(installedApps_.begin(), installedApps_.end(), [&](const InstalledApp& app) {
        return uninstall_.removableBytesByAppID.contains(app.id());
    });
}

bool VorloStore::hasFinishedMeasuringApps() const {
    return installedApps_.empty() || hasMeasuredAllRemovableTotals();
}

MainTask<std::vector<UninstallItem>> VorloStore::collectLeftovers(
    InstalledApp app, std::optional<std::int64_t> knownBundleBytes,
    std::optional<AppUninstallScanner::LeftoverRootListings> rootListings) {
    auto scanner = uninstallEffects_.scanner;
    auto future = background_->value<std::vector<UninstallItem>>(
        [scanner, app = std::move(app), knownBundleBytes,
         rootListings = std::move(rootListings)](std::stop_token stop) {
            // The stream hands its items over one at a time, so the list
            // needs no lock of its own.
            std::vector<UninstallItem> items;
            auto stream = scanner->leftoverStream(
                app, knownBundleBytes, rootListings,
                [&items](UninstallItem item) { items.push_back(std::move(item)); });
            // The callback refers to the stream and is declared after it, so it is destroyed first
            // and cannot reach a stream that is gone. The wait below blocks the background work,
            // not the coroutine's caller.
            std::stop_callback cancel(stop, [&stream] { stream->cancel(); });
            stream->wait();
            return items;
        });
    co_return co_await future;
}

MainTask<std::vector<InstalledApp>> VorloStore::survivorsWithProtectedApps(
    std::vector<InstalledApp> installedSurvivors, std::set<std::string> removing) {
    using Pair = std::pair<std::vector<InstalledApp>, std::vector<InstalledApp>>;
    // Both lists are fetched in the background through copies of the two functions, so the work
    // does not touch the store.
    auto future = background_->value<Pair>(
        [protectedApps = uninstallEffects_.protectedApps,
         remembered = uninstallEffects_.rememberedDriveApps](std::stop_token) {
            return Pair{protectedApps(), remembered()};
        });
    auto [protectedApps, remembered] = co_await future;
    co_return UninstallPlanning::survivors(installedSurvivors, removing, protectedApps, remembered);
}

MainTask<void> VorloStore::requestUninstallSelectedApps() {
    auto apps = selectedApps();
    if (apps.empty() || uninstall_.isBuildingUninstallPlan || isDeleting_) {
        co_return;
    }
    assign(uninstall_.isBuildingUninstallPlan, true);
    // Each exit from here on has to call this, or the flag stays set and the check above turns
    // away later requests.
    auto stopBuilding = [this] { assign(uninstall_.isBuildingUninstallPlan, false); };

    std::vector<UninstallAppPlan> plans;
    for (const auto& app : apps) {
        // Apps are scanned one after another, and a cancelled request stops before the next one
        // without storing a partial plan.
        if (currentTaskIsCancelled()) {
            stopBuilding();
            co_return;
        }
        auto items = co_await collectLeftovers(app, std::nullopt, std::nullopt);
        UninstallPlanning::sortForReview(items);
        plans.emplace_back(app, std::move(items));
    }

    std::set<std::string> removing;
    std::vector<std::string> ids;
    for (const auto& plan : plans) {
        removing.insert(plan.id());
        ids.push_back(plan.id());
    }
    std::vector<InstalledApp> installedSurvivors;
    // installedApps_ is read again after the scans, so an app that appeared or went away meanwhile
    // is counted correctly among those that remain.
    for (const auto& app : installedApps_) {
        if (!removing.contains(app.id())) {
            installedSurvivors.push_back(app);
        }
    }
    // One group container in the items of a single plan is enough to set this, and the gathering
    // of claims below receives it.
    bool holdsGroupContainers = false;
    for (const auto& plan : plans) {
        holdsGroupContainers =
            holdsGroupContainers ||
            std::any_of(plan.items.begin(), plan.items.end(), [](const UninstallItem& item) {
                return item.category == UninstallCategory::groupContainers;
            });
    }
    auto claimsFuture = background_->value<AppGroupClaims>(
        [gather = uninstallEffects_.appGroupClaims, installedSurvivors, holdsGroupContainers](
            std::stop_token) { return gather(installedSurvivors, holdsGroupContainers); });
    auto claims = co_await claimsFuture;
    auto survivors = co_await survivorsWithProtectedApps(installedSurvivors, removing);
    // Cancellation is checked again because two more waits have passed; a cancelled request leaves
    // the stored plan as it was.
    if (currentTaskIsCancelled()) {
        stopBuilding();
        co_return;
    }
    // Marking needs the complete plans together with the survivors and claims, so it comes after
    // the waits and before the plans are moved into the result.
    UninstallPlanning::markSharedWithSurvivors(plans, survivors, claims);

    auto suite = suiteContext(removing);
    UninstallPlan plan{joinedSortedIDs(std::move(ids)), std::move(plans), std::move(suite.groups),
                       std::move(suite.apps)};
    assign(uninstall_.uninstallPlan, std::optional(std::move(plan)));
    stopBuilding();
}

void VorloStore::dismissUninstallPlan() {
    assign(uninstall_.uninstallPlan, std::optional<UninstallPlan>());
}

}  // namespace vorlo
