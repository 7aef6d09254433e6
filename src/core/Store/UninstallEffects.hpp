#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Apps/AppGroupClaims.hpp"
#include "core/Apps/AppUninstallScanner.hpp"
#include "core/Apps/HomebrewCask.hpp"
#include "core/Apps/HomebrewCaskCatalog.hpp"
#include "core/Apps/InstalledApp.hpp"
#include "core/CommandLineTools/PackageManagerTool.hpp"
#include "core/CommandLineTools/PackageManagerUninstaller.hpp"
#include "platform/ProcessTable/ListedProcess.hpp"

namespace vorlo {

// How the store's app removal reaches the disk and other processes. Every
// function blocks and is called off the main actor. A field left empty takes
// its live version when the store is built (the scanner and the readers
// above the quit request excepted, which a store always gets whole).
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

    // The app's running copies that belong to this user (same bundle
    // identifier and same standardized bundle path), each with its start.
    std::function<std::vector<ListedProcess>(const InstalledApp&)> runningInstances;
    // Asks one listed process to quit, politely (never a forced stop), and
    // only while its pid still names the process that was listed.
    std::function<void(const ListedProcess&)> requestQuit;
    // How long the run waits between two looks at an app asked to quit (it
    // looks 20 times at most).
    std::chrono::milliseconds quitPollInterval{100};
    // The Homebrew prefixes searched for casks.
    std::vector<std::string> homebrewPrefixes;
    // The casks Homebrew lists now under the prefixes.
    std::function<HomebrewCaskCatalog::CaskMap(const std::vector<std::string>&)> installedCasks;
    // Has the package manager remove one tool (a cask, here).
    std::function<PackageManagerUninstaller::Outcome(const PackageManagerTool&)>
        packageManagerUninstall;
    // Homebrew's own cleanup after a cask went; its result is ignored.
    std::function<void(const HomebrewCask&)> homebrewCleanup;
    // Tells the removed-app watch that these bundles leave through the app.
    std::function<void(const std::vector<std::string>&)> noteRemovalByVorlo;
    // Whether another copy of a removed app is still installed elsewhere.
    std::function<bool(const InstalledApp&)> otherCopyExists;
    // Remembers the listed bundles that lie on other drives (bundles, home).
    std::function<void(const std::vector<std::string>&, const std::string&)> recordDriveApps;
    // Writes which name-matched folders an installed app owns into the
    // leftover-owner ledger (bundle id, name, folders, home).
    std::function<void(const std::string&, const std::string&, const std::vector<std::string>&,
                       const std::string&)>
        recordLeftoverOwner;
    // Whether only the privileged helper can move the item for the user.
    std::function<bool(const std::string& path)> needsPrivilegedHelper;

    // The live effects for the user's home folder.
    static UninstallEffects live(const std::string& home);
    // Fills every empty field below the readers with its live version.
    void fillMissingWithLive(const std::string& home);
};

}  // namespace vorlo
