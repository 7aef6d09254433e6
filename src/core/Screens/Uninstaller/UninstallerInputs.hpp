#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Apps/AppSuiteGroup.hpp"
#include "core/Apps/InstalledApp.hpp"
#include "core/Apps/Leftovers/UninstallItem.hpp"
#include "core/Apps/Leftovers/UninstallSection.hpp"

namespace vorlo {

// What the App Uninstaller tab reads of the store, at one moment.
struct UninstallerInputs {
    UninstallSection section = UninstallSection::installedApps;
    std::vector<InstalledApp> installedApps;
    bool isScanningInstalledApps = false;
    bool hasCompletedInstalledAppsScan = false;
    std::vector<AppSuiteGroup> appSuiteGroups;
    std::map<std::string, std::int64_t> removableBytesByAppID;
    bool hasMeasuredAllRemovableTotals = false;
    std::set<std::string> selectedAppIDs;
    std::optional<std::string> openGridAppGroupID;
    std::set<std::string> expandedListAppGroupIDs;
    // The apps, their removable totals (by plain bundle path) and the
    // leftovers restored from the last scan.
    std::vector<InstalledApp> lastScanApps;
    std::map<std::string, std::int64_t> lastScanRemovableBytesByAppPath;
    std::vector<UninstallItem> lastScanOrphanLeftovers;
    // Leftovers of deleted apps.
    std::vector<UninstallItem> orphanLeftovers;
    std::set<std::string> orphanSelectedIDs;
    bool isLeftoversScanPending = false;
    // Command-line tools found (standalone and package-manager ones).
    int commandLineToolCount = 0;
    bool isCommandLineToolsScanPending = false;
};

}  // namespace vorlo
