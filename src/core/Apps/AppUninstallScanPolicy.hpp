#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Apps/AppGroupClaims.hpp"
#include "core/Apps/InstalledApp.hpp"
#include "core/Apps/Leftovers/AppDotFolderCatalog.hpp"
#include "core/Apps/Leftovers/MatchReason.hpp"
#include "core/Apps/Leftovers/UninstallCategory.hpp"
#include "core/Safety/SafetyInfo.hpp"

// Which apps the uninstaller lists and which it never offers, and what
// belongs to an installed app and may be removed with it.
namespace vorlo::AppUninstallScanPolicy {

// "local.glimbrook.vavez.orvell.app" and the running app's own identifier.
const std::set<std::string>& protectedBundleIDs();

// The app roots (the app folders' roots, in their order).
std::vector<std::string> installedAppRoots(const std::string& home);

// The system's own apps (under "/System/", also through a link) and this app.
bool isProtectedApp(const std::string& bundleURL, const std::optional<std::string>& bundleID);

// ---- Leftovers ----

// One folder whose direct entries are leftover candidates.
struct LeftoverRoot {
    std::string url;
    UninstallCategory category;
    friend bool operator==(const LeftoverRoot&, const LeftoverRoot&) = default;
};

// The twelve folders searched, in order: nine in the home folder's Library,
// then "/Library/LaunchDaemons", "/Library/Application Support",
// "/Library/LaunchAgents".
std::vector<LeftoverRoot> leftoverSearchRoots(const std::string& home);

// Why an entry of a root belongs to the app; nothing when it does not. An
// app's identifier counts only when it has the shape of one, and its name
// only when it could name a folder.
std::optional<MatchReason> matchReason(const std::string& leftoverName, UninstallCategory category,
                                       const InstalledApp& app,
                                       const AppDotFolderCatalog& dotFolderCatalog);

// The first staying app (other than `ownerID`) that also claims the entry.
std::optional<InstalledApp> claimant(const std::string& leftoverName, UninstallCategory category,
                                     const std::string& ownerID,
                                     const std::vector<InstalledApp>& among,
                                     const AppGroupClaims& appGroupClaims);

// Strictly inside home, with no symbolic link from home to the item (the
// item included).
bool staysInsideHomeWithoutLinks(const std::string& path, const std::string& home);
// "Contents/Info.plist" exists below the bundle.
bool isRealAppBundle(const std::string& bundle);
// May an uninstall move this path to the Trash? Only entries of the leftover
// roots (never a root itself, never a real app inside one), catalogued hidden
// home folders reached without links, and unprotected app bundles within reach
// of the app roots.
bool isEligibleForUninstallDeletion(const std::string& path, const std::string& home,
                                    const AppDotFolderCatalog& dotFolderCatalog);
// The category of the root holding the path; nothing for a root itself.
std::optional<UninstallCategory> leftoverCategory(const std::string& path, const std::string& home);
// The verdict and texts of an uninstall row.
SafetyInfo safetyInfo(MatchReason reason, UninstallCategory category, const std::string& url,
                      const std::string& appName);

}  // namespace vorlo::AppUninstallScanPolicy
