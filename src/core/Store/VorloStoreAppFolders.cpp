/*
 * Keeps the store's record of app folders current and asks for a new app scan when it may be out
 * of date. Folder reads run as background work, and spawned tasks await them, store the result and
 * announce it. Drive changes are compared with the last recorded roots, while the summary draws on
 * a separate, fuller set of paths.
 */
#include "core/Apps/AppFolders.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/BackgroundWork.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo {

MainTask<std::vector<std::string>> VorloStore::readAppFolderRoots() {
    auto future = background_->value<std::vector<std::string>>(
        [](std::stop_token) { return AppFolders::roots(StandardFolders::home()); });
    co_return co_await future;
}

// Without compare, the roots are stored and announced even if equal, and no scan is requested.
// With it, a stored list of A read again as A ends here, while A and B replaces it and requests a
// scan.
MainTask<void> VorloStore::recordAppFolderRoots(bool compare) {
    auto roots = co_await readAppFolderRoots();
    if (compare && roots == lastAppFolderRoots_) {
        co_return;
    }
    lastAppFolderRoots_ = std::move(roots);
    didChange();
    if (compare) {
        rescanAppsForNewFolders();
    }
}

void VorloStore::startWatchingAppFolderDrives() {
    // The callback can run after the store is gone, so it holds the flag weakly and checks it on
    // the main actor before using this.
    std::weak_ptr<bool> alive = alive_;
    driveWatch_ = watchDriveMounts_([this, alive] {
        MainActor::shared().post([this, alive] {
            if (auto flag = alive.lock(); flag && *flag) {
                driveMountsChanged();
            }
        });
    });
    // Records the starting roots that later drive changes are compared with.
    tasks_.spawn(recordAppFolderRoots(false));
}

void VorloStore::driveMountsChanged() {
    tasks_.spawn(recordAppFolderRoots(true));
}

void VorloStore::appFoldersChanged() {
    tasks_.spawn(recordAppFolderRoots(false));
    // The app-folders summary follows the new list at once, scan or no scan.
    refreshAppFolderPaths();
    if (postAppFoldersChanged_) {
        postAppFoldersChanged_();
    }
    rescanAppsForNewFolders();
}

void VorloStore::rescanAppsForNewFolders() {
    // A scan already running also counts, since it may have started from the old folders. Before
    // any scan, nothing is requested.
    if (hasCompletedInstalledAppsScan_ || isScanningInstalledApps_) {
        requestScan({ScanStep::apps});
    }
}

MainTask<void> VorloStore::readAppFolderPaths() {
    auto future = background_->value<AppFolderPaths>(
        [](std::stop_token) { return AppFolderPaths::read(StandardFolders::home()); });
    setAppFolderPaths(co_await future);
}

void VorloStore::refreshAppFolderPaths() {
    tasks_.spawn(readAppFolderPaths());
}

void VorloStore::setAppFolderPaths(AppFolderPaths paths) {
    // Equal paths stop here, so listeners and the app suites aren't told of a change that didn't
    // happen.
    if (paths == appFolderPaths_) {
        return;
    }
    appFolderPaths_ = std::move(paths);
    didChange();
    appSuiteInputsDidChange();
}

AppFolderSummary VorloStore::appFolderSummary() const {
    std::vector<std::string> appPaths;
    for (const auto& app : installedApps_) {
        appPaths.push_back(app.bundleURL);
    }
    return AppFolderSummary::make(appPaths, appFolderPaths_.roots, appFolderPaths_.builtIn,
                                  appFolderPaths_.added, appFolderPaths_.driveNames,
                                  StandardFolders::home());
}

}  // namespace vorlo
