#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

// Which apps the uninstaller lists and which it never offers.
namespace vorlo::AppUninstallScanPolicy {

// "local.glimbrook.vavez.orvell.app" and the running app's own identifier.
const std::set<std::string>& protectedBundleIDs();

// The app roots (the app folders' roots, in their order).
std::vector<std::string> installedAppRoots(const std::string& home);

// The system's own apps (under "/System/", also through a link) and this app.
bool isProtectedApp(const std::string& bundleURL, const std::optional<std::string>& bundleID);

}  // namespace vorlo::AppUninstallScanPolicy
