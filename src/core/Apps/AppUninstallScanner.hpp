#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Apps/InstalledApp.hpp"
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
    struct Effects {
        std::function<std::set<std::string>()> runningBundleIDs;
        std::function<std::optional<std::int64_t>(const std::string&)> logicalSize;
        std::function<std::optional<std::chrono::system_clock::time_point>(const std::string&)>
            lastOpened;
        static Effects live();
    };

    AppUninstallScanner(std::string home, std::vector<std::string> homebrewPrefixes,
                        Effects effects = Effects::live());

    const std::string& home() const { return home_; }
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

  private:
    void run(ScanContinuation<InstalledApp>& out, std::stop_token stop) const;

    std::string home_;
    std::vector<std::string> homebrewPrefixes_;
    Effects effects_;
};

}  // namespace vorlo
