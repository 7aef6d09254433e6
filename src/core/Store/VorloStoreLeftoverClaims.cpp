#include <filesystem>

#include "core/Apps/AppUninstallScanPolicy.hpp"
#include "core/Store/UninstallPlanning.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/BackgroundWork.hpp"

namespace vorlo {

MainTask<std::vector<InstalledApp>> VorloStore::listInstalledAppsNow() {
    MainEventInbox<InstalledApp> found;
    auto stream = uninstallEffects_.scanner->installedAppsStream(
        [found](InstalledApp app) { found.push(std::move(app)); }, [found] { found.finish(); });
    std::vector<InstalledApp> apps;
    while (auto app = co_await found.next()) {
        apps.push_back(std::move(*app));
    }
    co_return apps;
}

MainTask<bool> VorloStore::leftoverIsClaimedNow(std::string path) {
    const auto home = uninstallEffects_.scanner->home();
    const auto category = AppUninstallScanPolicy::leftoverCategory(path, home);
    if (!category) {
        co_return false;
    }
    // The owner's identifier settles most cases without reading any app.
    if (auto bundleID = UninstallPlanning::bundleIDNaming(path, *category);
        bundleID && leftoverEffects_.isOwnerPresent) {
        auto present =
            background_->value<bool>([isPresent = leftoverEffects_.isOwnerPresent,
                                      id = *bundleID](std::stop_token) { return isPresent(id); });
        if (co_await present) {
            co_return true;
        }
    }
    auto apps = co_await listInstalledAppsNow();
    UninstallItem probe;
    probe.path = path;
    probe.category = *category;
    probe.safetyInfo.level = SafetyLevel::medium;
    probe.safetyInfo.headline = std::filesystem::path(path).filename().string();
    probe.matchReason = MatchReason::bundleID;
    const std::vector<UninstallItem> probes{probe};
    const auto claims = co_await appGroupClaimsFor(apps, probes);
    co_return UninstallPlanning::appClaimingLeftover(path, apps, claims, home).has_value();
}

}  // namespace vorlo
