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

// What the App Uninstaller tab reads and asks for beyond the store: the
// apps and leftovers restored from the last scan (the store keeps no such
// rows for these sections), and the self-uninstall. An unset one reads as
// empty (or does nothing).
struct UninstallerSources {
    std::function<std::vector<InstalledApp>()> lastScanApps;
    std::function<std::map<std::string, std::int64_t>()> lastScanRemovableBytesByAppPath;
    std::function<std::vector<UninstallItem>()> lastScanOrphanLeftovers;
    // Opens the sheet that removes this app itself.
    std::function<void()> presentSelfUninstall;

    // The store's state now, with these filled in.
    UninstallerInputs read(const VorloStore& store) const;
};

}  // namespace vorlo
