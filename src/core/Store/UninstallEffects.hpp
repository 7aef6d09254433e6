#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Apps/AppGroupClaims.hpp"
#include "core/Apps/AppUninstallScanner.hpp"
#include "core/Apps/InstalledApp.hpp"

namespace vorlo {

// How the store's app removal reaches the disk. Every function blocks and is
// called off the main actor.
struct UninstallEffects {
    // Finds the installed apps and each app's leftovers.
    std::shared_ptr<const AppUninstallScanner> scanner;
    // The system's apps and the apps that are never removed.
    std::function<std::vector<InstalledApp>()> protectedApps;
    // The apps remembered on other drives that still count as installed.
    std::function<std::vector<InstalledApp>()> rememberedDriveApps;
    // The app groups the staying apps claim (nothing is read unless the
    // leftovers hold a group container).
    std::function<AppGroupClaims(const std::vector<InstalledApp>&, bool)> appGroupClaims;

    // The live effects for the user's home folder.
    static UninstallEffects live(const std::string& home);
};

}  // namespace vorlo
