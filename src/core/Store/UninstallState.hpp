#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Apps/InstalledApp.hpp"
#include "core/Apps/Leftovers/UninstallItem.hpp"
#include "core/Apps/Leftovers/UninstallPlan.hpp"
#include "core/StorageOverview/OverviewSizedItem.hpp"

namespace vorlo {

// An app whose uninstall waits for the privileged helper: the app and the
// items still to be moved.
struct PendingLockedUninstall {
    InstalledApp app;
    std::vector<UninstallItem> items;

    friend bool operator==(const PendingLockedUninstall&, const PendingLockedUninstall&) = default;
};

// The store's share for removing apps: what removing each app would free,
// the apps the user ticked, and the plan under review. Every map and set is
// keyed by an app's id (its standardized bundle path).
struct UninstallState {
    std::map<std::string, std::int64_t> removableBytesByAppID;
    bool isMeasuringRemovableTotals = false;
    std::set<std::string> selectedAppIDs;
    bool isBuildingUninstallPlan = false;
    std::optional<UninstallPlan> uninstallPlan;
    // The sized paths of each app's footprint, for the storage overview.
    std::map<std::string, std::vector<OverviewSizedItem>> appFootprintItemsByAppID;
    std::int64_t installedAppsScanGeneration = 0;
    std::vector<PendingLockedUninstall> pendingLockedUninstalls;
};

}  // namespace vorlo
