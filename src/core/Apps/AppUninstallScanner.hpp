#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Apps/AppGroupClaims.hpp"
#include "core/Apps/InstalledApp.hpp"
#include "core/Apps/InstalledAppBundleSizing.hpp"
#include "core/Apps/Leftovers/AppDotFolderCatalog.hpp"
#include "core/Apps/Leftovers/UninstallItem.hpp"
#include "core/Scanning/ScanStream.hpp"

namespace vorlo {

// Lists the apps a user can uninstall: walks the app roots, leaves out the
// system's apps and this app, and streams one complete InstalledApp per app.
class AppUninstallScanner {
  public:
    using Stream = ScanStream<InstalledApp>;

    // An app found on disk, before anything was measured.
    struct DiscoveredApp {
        std::string name;
        // As the walk found it (not standardized).
        std::string bundleURL;
        std::optional<std::string> bundleID;
        friend bool operator==(const DiscoveredApp&, const DiscoveredApp&) = default;
    };

    // What the scan asks of the system per scan and per app; live by default.
    // The per-app effects are asked for several apps at once, from the
    // executor's threads.
    struct Effects {
        // An app's last use, asked with the bundle as the scan read it (it
        // reads as its path).
        using LastOpened = std::function<std::optional<std::chrono::system_clock::time_point>(
            const InstalledAppBundleSizing::ScannedBundle&)>;

        std::function<std::set<std::string>()> runningBundleIDs;
        std::function<std::optional<std::int64_t>(const std::string&)> logicalSize;
        // Asked once a scan, for what dates each of its apps: what the system
        // records of uses is read then, not once an app.
        std::function<LastOpened()> lastOpened;
        static Effects live();
    };

    AppUninstallScanner(std::string home, std::vector<std::string> homebrewPrefixes,
                        Effects effects = Effects::live(),
                        AppDotFolderCatalog catalog = AppDotFolderCatalog::shared());

    const std::string& home() const { return home_; }
    const AppDotFolderCatalog& catalog() const { return catalog_; }
    const std::vector<std::string>& homebrewPrefixes() const { return homebrewPrefixes_; }

    // Discovery, the running set and the casks once, then one app at a time;
    // a cancelled stream stops before the next app.
    std::unique_ptr<Stream> installedAppsStream(Stream::OnEvent onEvent,
                                                Stream::OnFinish onFinish = {}) const;

    // "/System/Applications", "/System/Cryptexes/App/System/Applications".
    static std::vector<std::string> systemAppRoots();
    // The unprotected apps of the app roots of `home`, in discovery order.
    static std::vector<DiscoveredApp> discoverInstalledApps(const std::string& home);
    // "CFBundleDisplayName", else "CFBundleName" (non-empty texts) of an
    // opened bundle; else the bundle's file name without its extension.
    static std::string displayName(const std::string& bundleURL,
                                   const std::optional<nlohmann::json>& bundleInfo);
    // The system roots' apps, then the protected apps of the app roots.
    static std::vector<InstalledApp> protectedApps(const std::vector<std::string>& systemRoots,
                                                   const std::string& home);
    // The name of the drive holding the bundle, unless it is the home folder's.
    static std::optional<std::string> driveName(const std::string& bundleURL,
                                                const std::string& home);

    // ---- Leftovers of one installed app ----

    using LeftoverStream = ScanStream<UninstallItem>;

    // The leftover roots' direct entries listed once for a pass over many
    // apps. Key: the root's path as the root table builds it. No list: the
    // search skips that root; no key: the search lists it itself.
    struct LeftoverRootListings {
        std::map<std::string, std::optional<std::vector<std::string>>> entriesByRoot;
    };

    // The apps that stay installed and the app groups they claim: a leftover
    // one of them also claims is never offered for the app alone.
    struct StayingApps {
        std::vector<InstalledApp> apps;
        AppGroupClaims appGroupClaims;
    };

    // The app's bundle first, then what it left in the leftover roots and its
    // catalogued hidden home folders, all collected and measured before the
    // first is sent. With `knownBundleBytes` the bundle is not measured. A
    // leftover that a staying app also claims comes kept for that app and
    // unselected. Cancelled while collecting: nothing is sent.
    std::unique_ptr<LeftoverStream> leftoverStream(
        const InstalledApp& app, std::optional<std::int64_t> knownBundleBytes,
        std::optional<LeftoverRootListings> rootListings, LeftoverStream::OnEvent onEvent,
        LeftoverStream::OnFinish onFinish = {},
        std::optional<StayingApps> staying = std::nullopt) const;

    // Lists every leftover root of the home folder (hidden entries left out);
    // keys only the roots that could be listed. Blocks.
    LeftoverRootListings listLeftoverRoots() const;

    // The existing hidden home folders (not links) that the catalogue lists for
    // the app's bundle identifier, in entry then folder order.
    static std::vector<std::string> catalogFolders(const InstalledApp& app, const std::string& home,
                                                   const AppDotFolderCatalog& catalog);

  private:
    // Apps measured by one task of a scan.
    static constexpr std::size_t kAppsPerTask = 4;

    void run(ScanContinuation<InstalledApp>& out, std::stop_token stop) const;
    // A discovered app with what the scan measures of it (all but the
    // running set and the casks, which the scan reads once); `contentsInfo`
    // is its Info file as discovery read it.
    InstalledApp measuredApp(const DiscoveredApp& found, nlohmann::json contentsInfo,
                             const Effects::LastOpened& lastOpened) const;
    void runLeftoverScan(const InstalledApp& app, std::optional<std::int64_t> knownBundleBytes,
                         const std::optional<LeftoverRootListings>& rootListings,
                         const std::optional<StayingApps>& staying,
                         ScanContinuation<UninstallItem>& out, std::stop_token stop) const;

    std::string home_;
    std::vector<std::string> homebrewPrefixes_;
    Effects effects_;
    AppDotFolderCatalog catalog_;
};

}  // namespace vorlo
