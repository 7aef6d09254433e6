/*
 * Turns the app bundles found in the app roots into finished list entries, sent one at a time.
 * Discovery yields paths, the Info file gives a name and an identifier, protected apps drop out,
 * and the rest are measured in parallel batches. The running set, the casks and the source of
 * last-use dates are fetched once before the batches start, and the delivery step puts finished
 * batches back into discovery order. The static lists of removable and of protected apps rest on
 * the same discovery and identification.
 */
#include "core/Apps/AppUninstallScanner.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "core/Apps/AppFolders.hpp"
#include "core/Apps/AppUninstallScanPolicy.hpp"
#include "core/Apps/HomebrewCaskCatalog.hpp"
#include "core/Apps/InstalledAppBundleSizing.hpp"
#include "core/Helper/AppBundleReach.hpp"
#include "core/Utilities/Executor.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/PropertyList/PropertyList.hpp"
#include "platform/RecentlyUsed/RecentlyUsedList.hpp"
#include "platform/Volumes/MountTable.hpp"
#include "platform/Workspace/Workspace.hpp"

namespace vorlo {

namespace {

// The de-duplicated app bundles of every app root; the first root that
// reaches a bundle wins.
std::vector<std::string> discoverAppBundleURLs(const std::string& home) {
    std::vector<std::string> result;
    std::set<std::string> seen;
    for (const auto& root : AppUninstallScanPolicy::installedAppRoots(home)) {
        // A root that yields no list counts as empty, so the remaining roots are still walked.
        for (auto& bundle :
             AppFolders::appBundleURLs(root, home).value_or(std::vector<std::string>{})) {
            // The standardized path serves only as the key for spotting duplicates. The bundle is
            // kept as it was found, so later lookups by path have to standardize it again.
            if (seen.insert(PathContainment::standardized(bundle)).second) {
                result.push_back(std::move(bundle));
            }
        }
    }
    return result;
}

// A bundle's identifier and name from its "Contents/Info.plist" as read (the
// other places an identifier may sit are read only when that file has none).
// A path that is no folder reads as an empty dictionary: it is named by its
// file name.
AppUninstallScanner::DiscoveredApp identified(const std::string& bundle,
                                              const nlohmann::json& info) {
    auto bundleID = AppBundleReach::bundleIDIn(info);
    if (!bundleID) {
        bundleID = AppBundleReach::bundleID(bundle);
    }
    return {AppUninstallScanner::displayName(bundle, info), bundle, std::move(bundleID)};
}

AppUninstallScanner::DiscoveredApp identified(const std::string& bundle) {
    return identified(bundle, AppBundleReach::readInfoPlist(bundle));
}

// The app unless it is protected.
std::optional<AppUninstallScanner::DiscoveredApp> unprotected(const std::string& bundle,
                                                              const nlohmann::json& info) {
    auto app = identified(bundle, info);
    if (AppUninstallScanPolicy::isProtectedApp(bundle, app.bundleID)) {
        return std::nullopt;
    }
    return app;
}

// Dates a scan's apps from the desktop's recently-used list, read once for
// the scan and shared by the threads that measure its apps.
AppUninstallScanner::Effects::LastOpened lastOpenedFromTheDesktop() {
    // The list is read while this function runs, not when the returned function is called. Copies
    // of the returned function share the one constant list through the pointer, so passing it
    // around does not copy the list.
    return [recent = std::make_shared<const RecentlyUsedList>(RecentlyUsedList::read())](
               const InstalledAppBundleSizing::ScannedBundle& bundle) {
        return InstalledAppBundleSizing::lastOpened(bundle, *recent);
    };
}

}  // namespace

AppUninstallScanner::Effects AppUninstallScanner::Effects::live() {
    return Effects{[] {
                       std::set<std::string> identifiers;
                       for (const auto& app : Workspace::shared().runningApplications()) {
                           // A running app without an identifier could not be matched to a bundle
                           // later, so it is left out of the set.
                           if (app.bundleIdentifier) {
                               identifiers.insert(*app.bundleIdentifier);
                           }
                       }
                       return identifiers;
                   },
                   InstalledAppBundleSizing::logicalSize, lastOpenedFromTheDesktop};
}

AppUninstallScanner::AppUninstallScanner(std::string home, std::vector<std::string> prefixes,
                                         Effects effects, AppDotFolderCatalog catalog)
    : home_(std::move(home)),
      homebrewPrefixes_(std::move(prefixes)),
      effects_(std::move(effects)),
      catalog_(std::move(catalog)) {}

std::vector<std::string> AppUninstallScanner::systemAppRoots() {
    return {Locations::resolve("/System/Applications"),
            Locations::resolve("/System/Cryptexes/App/System/Applications")};
}

std::string AppUninstallScanner::displayName(const std::string& bundleURL,
                                             const std::optional<nlohmann::json>& bundleInfo) {
    if (bundleInfo) {
        for (const char* key : {"CFBundleDisplayName", "CFBundleName"}) {
            // An empty text counts as missing. A bundle "/Applications/Foo.app" with an empty
            // display name and no short name therefore ends up as "Foo", from its file name.
            if (auto name = PropertyList::string(*bundleInfo, key); name && !name->empty()) {
                return *name;
            }
        }
    }
    return PathText::deletingExtension(
        PathText::lastComponent(PathContainment::standardized(bundleURL)));
}

std::vector<AppUninstallScanner::DiscoveredApp> AppUninstallScanner::discoverInstalledApps(
    const std::string& home) {
    std::vector<DiscoveredApp> apps;
    for (const auto& bundle : discoverAppBundleURLs(home)) {
        if (auto app = unprotected(bundle, AppBundleReach::readInfoPlist(bundle))) {
            apps.push_back(std::move(*app));
        }
    }
    return apps;
}

std::vector<InstalledApp> AppUninstallScanner::protectedApps(
    const std::vector<std::string>& systemRoots, const std::string& home) {
    std::vector<DiscoveredApp> found;
    for (const auto& root : systemRoots) {
        for (const auto& bundle :
             AppBundleReach::appBundleURLs(root).value_or(std::vector<std::string>{})) {
            found.push_back(identified(bundle));
        }
    }
    for (const auto& bundle : discoverAppBundleURLs(home)) {
        auto app = identified(bundle);
        if (AppUninstallScanPolicy::isProtectedApp(bundle, app.bundleID)) {
            found.push_back(std::move(app));
        }
    }
    std::vector<InstalledApp> apps;
    for (auto& app : found) {
        // Only the name, path and identifier are filled in. Nothing is measured here, so the size,
        // last use and other fields keep their defaults.
        InstalledApp protectedApp;
        protectedApp.name = std::move(app.name);
        protectedApp.bundleURL = std::move(app.bundleURL);
        protectedApp.bundleID = std::move(app.bundleID);
        apps.push_back(std::move(protectedApp));
    }
    return apps;
}

std::optional<std::string> AppUninstallScanner::driveName(const std::string& bundleURL,
                                                          const std::string& home) {
    if (AppFolders::isOnHomeVolume(bundleURL, home)) {
        return std::nullopt;
    }
    return MountTable::volumeName(bundleURL);
}

std::unique_ptr<AppUninstallScanner::Stream> AppUninstallScanner::installedAppsStream(
    Stream::OnEvent onEvent, Stream::OnFinish onFinish) const {
    // The work function holds its own copy of the scanner, with its home folder and effects, so
    // the stream does not depend on the scanner that made it staying alive.
    return std::make_unique<Stream>(
        std::move(onEvent), std::move(onFinish),
        [scanner = *this](ScanContinuation<InstalledApp>& out, std::stop_token stop) {
            scanner.run(out, std::move(stop));
        });
}

void AppUninstallScanner::run(ScanContinuation<InstalledApp>& out, std::stop_token stop) const {
    const auto bundles = discoverAppBundleURLs(home_);
    // This is a snapshot: an app that starts or quits during the scan is still reported as it was
    // at this point.
    const auto running = effects_.runningBundleIDs();
    const auto casks = HomebrewCaskCatalog::installedCasks(homebrewPrefixes_);
    const Effects::LastOpened lastOpened = effects_.lastOpened();
    // Each bundle is read (its Info file, whether it is protected) and
    // measured for several apps side by side; the apps are still sent one at
    // a time, in discovery order.
    std::vector<std::size_t> starts;
    // A batch is known by the index of its first bundle. With 10 bundles and 4 per task the starts
    // are 0, 4 and 8, and the last batch holds two.
    for (std::size_t start = 0; start < bundles.size(); start += kAppsPerTask) {
        starts.push_back(start);
    }
    // Finished batches wait here, by start index, until the ones before them have been sent;
    // nextStart is the batch due next. Only the delivery step touches the two.
    std::map<std::size_t, std::vector<InstalledApp>> measured;
    std::size_t nextStart = 0;
    runBounded(
        starts, Executor::shared().workerCount(), stop,
        [&](std::size_t start, std::stop_token token) {
            std::vector<InstalledApp> apps;
            const std::size_t end = std::min(bundles.size(), start + kAppsPerTask);
            // A stop is noticed between apps, not inside one, so a cancelled batch can come back
            // short.
            for (std::size_t i = start; i < end && !token.stop_requested(); ++i) {
                // Read once and used twice: first to identify the app and test its protection,
                // then, moved along, to date its last use.
                auto info = AppBundleReach::readInfoPlist(bundles[i]);
                if (const auto found = unprotected(bundles[i], info)) {
                    apps.push_back(measuredApp(*found, std::move(info), lastOpened));
                }
            }
            return apps;
        },
        [&](std::size_t task, std::vector<InstalledApp> apps) {
            // A batch whose bundles are all protected arrives empty but is stored all the same.
            // Without an entry under its start, the loop below could not get past it and later
            // batches would never be sent.
            measured.emplace(starts[task], std::move(apps));
            // If batch 4 finishes before batch 0, nothing is found at 0 and it waits. Once 0
            // arrives it is sent, nextStart becomes 4, and the same loop goes on to send 4.
            for (auto ready = measured.find(nextStart); ready != measured.end();
                 ready = measured.find(nextStart)) {
                for (InstalledApp& app : ready->second) {
                    if (stop.stop_requested()) {
                        return false;
                    }
                    // An app without an identifier is never marked as running. This and the cask
                    // lookup must come before the app is moved into the stream.
                    app.isRunning = app.bundleID && running.count(*app.bundleID) > 0;
                    const auto cask = casks.find(PathContainment::standardized(app.bundleURL));
                    if (cask != casks.end()) {
                        app.homebrewCask = cask->second;
                    }
                    out.yield(std::move(app));
                }
                // Advances by the full batch size even after a short batch, because the starts
                // were numbered in those steps. The entry is erased only now, since the loop above
                // was still walking its apps.
                nextStart += kAppsPerTask;
                measured.erase(ready);
            }
            return true;
        });
}

// Called from several tasks at once, so it only reads the scanner's members, and the effects it
// calls must bear concurrent use.
InstalledApp AppUninstallScanner::measuredApp(const DiscoveredApp& found,
                                              nlohmann::json contentsInfo,
                                              const Effects::LastOpened& lastOpened) const {
    InstalledApp app;
    app.name = found.name;
    app.bundleURL = found.bundleURL;
    app.bundleID = found.bundleID;
    // A size that could not be determined is stored as 0, so 0 does not prove an empty bundle.
    app.bundleSizeBytes = effects_.logicalSize(found.bundleURL).value_or(0);
    app.lastOpened = lastOpened(
        InstalledAppBundleSizing::ScannedBundle{found.bundleURL, std::move(contentsInfo)});
    app.volumeName = driveName(found.bundleURL, home_);
    return app;
}

}  // namespace vorlo
