/*
 * Decides which apps the uninstaller must leave alone: a bundle is protected by where it lies,
 * below the system folder, or by its identifier. The identifier set is built on first use and then
 * shared for the life of the process.
 */
#include "core/Apps/AppUninstallScanPolicy.hpp"

#include "core/Apps/AppFolders.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/Locations/Locations.hpp"

namespace vorlo::AppUninstallScanPolicy {

const std::set<std::string>& protectedBundleIDs() {
    static const std::set<std::string> identifiers = [] {
        std::set<std::string> ids = {"local.glimbrook.vavez.orvell.app"};
        if (auto own = Bundle::infoValue("CFBundleIdentifier"); own && !own->empty()) {
            ids.insert(*own);
        }
        return ids;
    }();
    return identifiers;
}

std::vector<std::string> installedAppRoots(const std::string& home) {
    return AppFolders::roots(home);
}

bool isProtectedApp(const std::string& bundleURL, const std::optional<std::string>& bundleID) {
    const std::string system = PathContainment::standardized(Locations::resolve("/System")) + "/";
    // Both forms of the path are tested, since a link elsewhere can lead into the system folder.
    // The trailing slash keeps a sibling such as "/Systems/X.app" from matching.
    if (PathText::beginsWith(PathContainment::standardized(bundleURL), system) ||
        PathText::beginsWith(PathContainment::resolved(bundleURL), system)) {
        return true;
    }
    return bundleID && protectedBundleIDs().count(*bundleID) > 0;
}

}  // namespace vorlo::AppUninstallScanPolicy
