#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Screens/Uninstaller/UninstallerInputs.hpp"

namespace vorlo {

class VorloStore;

// What the App Uninstaller tab reads and asks for beyond the store's apps:
// the rows restored from the last scan, the leftovers of deleted apps and
// their ticks, the command-line tools and the self-uninstall. An unset one
// reads as empty (or does nothing) until the store offers it.
struct UninstallerSources {
    std::function<std::vector<InstalledApp>()> lastScanApps;
    std::function<std::map<std::string, std::int64_t>()> lastScanRemovableBytesByAppPath;
    std::function<std::vector<UninstallItem>()> lastScanOrphanLeftovers;
    std::function<std::vector<UninstallItem>()> orphanLeftovers;
    std::function<std::set<std::string>()> orphanSelectedIDs;
    std::function<void(const std::string&)> toggleOrphanSelected;
    std::function<void(bool, const std::vector<std::string>&)> setAllOrphansSelected;
    std::function<bool()> isLeftoversScanPending;
    std::function<int()> commandLineToolCount;
    std::function<bool()> isCommandLineToolsScanPending;
    // Opens the sheet that removes this app itself.
    std::function<void()> presentSelfUninstall;

    // The store's state now, with these filled in.
    UninstallerInputs read(const VorloStore& store) const;
};

}  // namespace vorlo
