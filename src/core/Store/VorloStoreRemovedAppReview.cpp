#include <algorithm>
#include <utility>

#include "core/RemovedAppWatch/RemovedAppReviewFiltering.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Store/UninstallPlanning.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/BackgroundWork.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/FileSystem/FileExistence.hpp"

namespace vorlo {

void VorloStore::setRemovedAppLeftoverPlan(std::optional<RemovedAppLeftoverPlan> plan) {
    assign(removedAppLeftoverPlan_, std::move(plan));
}

void VorloStore::cancelRemovedAppLeftovers() {
    setRemovedAppLeftoverPlan(std::nullopt);
}

bool VorloStore::takeRemovedAppReviewHeldForAnotherClean() {
    return std::exchange(removedAppReviewHeldForAnotherClean_, false);
}

bool VorloStore::takeLeftoverCleanupFailure() {
    return std::exchange(leftoverCleanupFailed_, false);
}

void VorloStore::forgetRemovedApp(const std::string& bundleURL) {
    const auto id = PathContainment::standardized(bundleURL);
    if (itemExists(id)) {
        return;
    }
    auto apps = installedApps_;
    std::erase_if(apps, [&](const InstalledApp& app) { return app.id() == id; });
    setInstalledApps(std::move(apps));
    uninstall_.selectedAppIDs.erase(id);
    uninstall_.removableBytesByAppID.erase(id);
    const std::set<std::string> paths{bundleURL, id};
    removeLastScanRows([&](const std::string& path) { return paths.contains(path); });
    forgetInLastScanFile(paths);
    didChange();
}

MainTask<std::optional<RemovedAppLeftoverPlan>> VorloStore::removedAppLeftoverPlan(
    InstalledApp app, std::vector<InstalledApp> survivors,
    std::optional<std::string> trashedBundleURL) {
    auto rows = co_await collectLeftovers(app, std::nullopt, std::nullopt);
    const bool holdsGroupContainers =
        std::any_of(rows.begin(), rows.end(), [](const UninstallItem& item) {
            return item.category == UninstallCategory::groupContainers;
        });
    auto claimsFuture =
        background_->value<AppGroupClaims>([gather = uninstallEffects_.appGroupClaims, survivors,
                                            holdsGroupContainers](std::stop_token) {
            return gather ? gather(survivors, holdsGroupContainers) : AppGroupClaims{};
        });
    const auto claims = co_await claimsFuture;
    auto items =
        RemovedAppReviewFiltering::reviewItems(rows, app, survivors, claims, leftoverEffects_.home);
    std::erase_if(
        items, [](const UninstallItem& item) { return ExcludedPathsStore::isExcluded(item.path); });
    UninstallPlanning::sortForReview(items);
    if (items.empty()) {
        co_return std::nullopt;
    }
    co_return RemovedAppLeftoverPlan{std::move(app), std::move(items), std::move(trashedBundleURL)};
}

MainTask<void> VorloStore::confirmRemovedAppLeftovers(RemovedAppLeftoverPlan plan) {
    auto future = background_->value<std::optional<RemovedAppLeftoverPlan>>(
        [revalidate = leftoverEffects_.revalidate, plan](std::stop_token) {
            return revalidate ? revalidate(plan) : std::optional(plan);
        });
    auto revalidated = co_await future;
    // The review was closed or replaced while the apps were looked at again.
    if (!removedAppLeftoverPlan_ || removedAppLeftoverPlan_->id() != plan.id()) {
        co_return;
    }
    if (isDeleting_) {
        removedAppReviewHeldForAnotherClean_ = true;
        setRemovedAppLeftoverPlan(std::nullopt);
        assign(errorMessage_,
               std::optional(Bundle::localizedString(
                   "Glimbrook is already cleaning. This review will open again when it's done.")));
        co_return;
    }
    setRemovedAppLeftoverPlan(std::nullopt);
    if (!revalidated) {
        assign(errorMessage_,
               std::optional(Bundle::localizedFormat(
                   "%@ is on this Mac again, so its files were kept.", {plan.app.name})));
        co_return;
    }
    co_await performLeftoverCleanup(revalidated->selectedItems());
}

}  // namespace vorlo
