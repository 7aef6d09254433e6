/*
 * Connects the steps of removing an app to the real system: running processes, Homebrew, the app
 * records and the privileged helper. live() builds a full set by creating the scanner and the
 * readers itself, then handing the rest to fillMissingWithLive(). That second method replaces only
 * what is still empty, so a caller can supply some functions of its own and keep them. The
 * functions do their lookups when they are called, not when the set is built.
 */
#include "core/Store/UninstallEffects.hpp"

#include <unistd.h>

#include "core/Apps/DriveAppMemory.hpp"
#include "core/Apps/HelperEligibility.hpp"
#include "core/Records/LeftoverOwnerLedgerStore.hpp"
#include "core/RemovedAppWatch/RemovedAppMonitor.hpp"
#include "core/RemovedApps/RemovedAppWatchPolicy.hpp"
#include "core/Store/HomebrewCaskUninstall.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/TestHost.hpp"
#include "platform/ProcessTable/ProcessTable.hpp"
#include "platform/Workspace/Workspace.hpp"

namespace vorlo {

// The scanner and the three readers are set here because fillMissingWithLive() does not touch
// them; a set put together by other means has to bring its own.
UninstallEffects UninstallEffects::live(const std::string& home) {
    UninstallEffects effects;
    effects.scanner =
        std::make_shared<AppUninstallScanner>(home, HomebrewCaskCatalog::defaultPrefixes());
    // The home path is captured by value, since the function outlives the reference passed to
    // live().
    effects.protectedApps = [home] {
        return AppUninstallScanner::protectedApps(AppUninstallScanner::systemAppRoots(), home);
    };
    effects.rememberedDriveApps = [] { return DriveAppMemory::apps(); };
    effects.appGroupClaims = [](const std::vector<InstalledApp>& survivors,
                                bool holdsGroupContainers) {
        // The remembered drive entries are fetched anew on each call, so the claims follow the
        // drives present at that time.
        return AppGroupClaims::gather(survivors, holdsGroupContainers, CodeSignature::read,
                                      DriveAppMemory::presentEntries());
    };
    effects.fillMissingWithLive(home);
    return effects;
}

// Running this twice is harmless: a function that is already set is kept. An empty prefix list
// counts as not given and is replaced by the default prefixes.
void UninstallEffects::fillMissingWithLive(const std::string& home) {
    if (!runningInstances) {
        runningInstances = [](const InstalledApp& app) {
            std::vector<ListedProcess> instances;
            // Without a bundle identifier there is nothing to match a process by, so such an app
            // is reported as having no running copies.
            if (!app.bundleID) {
                return instances;
            }
            const auto bundle = app.id();
            const int me = static_cast<int>(::getuid());
            for (const auto& running : Workspace::shared().runningApplications()) {
                // Another user's copy of the app is never touched.
                if (running.uid == me && running.bundleIdentifier == app.bundleID &&
                    PathContainment::standardized(running.bundlePath) == bundle) {
                    // The start time goes along with the pid because the system can reuse a pid
                    // for a later process. A lookup that finds nothing leaves the copy out.
                    if (auto listed = ProcessTable::live().listed(running.pid, running.startTime)) {
                        instances.push_back(*listed);
                    }
                }
            }
            return instances;
        };
    }
    if (!requestQuit) {
        requestQuit = [](const ListedProcess& process) { process.requestQuit(); };
    }
    if (homebrewPrefixes.empty()) {
        homebrewPrefixes = HomebrewCaskCatalog::defaultPrefixes();
    }
    if (!installedCasks) {
        installedCasks = HomebrewCaskCatalog::installedCasks;
    }
    if (!packageManagerUninstall) {
        packageManagerUninstall = [](const PackageManagerTool& tool) {
            return PackageManagerUninstaller::uninstall(tool);
        };
    }
    if (!homebrewCleanup) {
        homebrewCleanup = [home](const HomebrewCask& cask) {
            HomebrewCaskUninstall::cleanup(cask, home);
        };
    }
    if (!noteRemovalByVorlo) {
        noteRemovalByVorlo = [](const std::vector<std::string>& bundles) {
            RemovedAppMonitor::shared().noteRemovalByVorlo(bundles);
        };
    }
    if (!recordDriveApps) {
        // The home used here is the function's own parameter, so the folder named in each call
        // counts, not the one given to fillMissingWithLive().
        recordDriveApps = [](const std::vector<std::string>& bundles, const std::string& home) {
            DriveAppMemory::record(bundles, home, std::chrono::system_clock::now(),
                                   TestHost::isActive());
        };
    }
    if (!recordLeftoverOwner) {
        recordLeftoverOwner = [](const std::string& bundleID, const std::string& name,
                                 const std::vector<std::string>& folders, const std::string& home) {
            LeftoverOwnerLedgerStore::shared().record(bundleID, name, folders, home,
                                                      std::chrono::system_clock::now());
        };
    }
    if (!otherCopyExists) {
        otherCopyExists = RemovedAppWatchPolicy::otherCopyExists;
    }
    if (!needsPrivilegedHelper) {
        needsPrivilegedHelper = [](const std::string& path) {
            return HelperEligibility::needsHelper(path);
        };
    }
}

}  // namespace vorlo
