#pragma once

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Safety/ScanAccess.hpp"

// Where regenerable data lies outside ~/Library/Caches, and the fixed
// vocabulary the general cache scan works with. Paths are plain path texts
// (absolute, "/"-separated); every finder is stateless and never walks a tree:
// it looks at a fixed depth below the folders it is given.
namespace vorlo::CacheDiscoveryPaths {

// ---- Tables (built once, read-only; compared exactly and case-sensitively) ----

// Folder names that are a cache directly inside a Chromium data folder ("Cache"
// only with the HTTP-cache layout).
const std::set<std::string>& applicationSupportDirectCacheNames();
// Folder names that are a cache inside a profile folder of a Chromium user-data
// folder.
const std::set<std::string>& chromiumProfileCacheNames();
// Paths below an app's Application Support folder that are caches wherever they
// occur.
const std::vector<std::string>& applicationSupportRelativeCachePaths();
// Folders directly inside ~/Library/Application Support that are never entered.
const std::set<std::string>& excludedApplicationSupportRoots();

struct AdobeMediaCacheEntry {
    std::string relative;  // below ~/Library/Application Support
    std::string headline;
    std::string key;
};
const std::vector<AdobeMediaCacheEntry>& adobeMediaCacheEntries();

struct KnownCacheEntry {
    std::string relative;  // below the home folder
    std::string key;
    bool needsFullAccess = false;
};
const std::vector<KnownCacheEntry>& knownCacheEntries();

// App bundles in "/Applications" whose Chromium framework is searched for
// leftover versions, in search order.
const std::vector<std::string>& chromiumBrowserAppNames();
// Files whose presence marks a Chromium data folder.
const std::vector<std::string>& chromiumDataFolderMarkers();

// A finding with the texts it is shown and looked up with.
struct CacheFinding {
    std::string url;  // standardized path
    std::string headline;
    std::string key;  // looked up in the explanation database; the location's folder name

    friend bool operator==(const CacheFinding&, const CacheFinding&) = default;
};

// ---- Chromium data locations ----

// Either marker file exists in the folder (with limited access, a marker that
// is not readable does not count).
bool isChromiumDataFolder(const std::string& folder, ScanAccess access);
// A "Cache_Data" folder, or both "index" and "data_0".
bool hasChromiumHTTPCacheLayout(const std::string& folder);
// One component naming a direct cache, or a profile folder and a profile cache
// name, below a Chromium user-data folder.
bool isChromiumUserDataCachePath(const std::vector<std::string>& components,
                                 const std::string& userData);
// Every cache folder of a user-data folder (its own and its profiles'), each
// once, sorted by path.
std::vector<std::string> chromiumUserDataCacheURLs(const std::string& userData, ScanAccess access);
// Chromium data folders one and two levels below a folder (level one first).
std::vector<std::string> nestedChromiumStorageFolders(const std::string& folder, ScanAccess access);
// A cache folder of a Chromium data folder nested one or two levels below the
// app folder.
bool isNestedChromiumStorageCachePath(const std::vector<std::string>& components,
                                      const std::string& appRoot);
// "<app>/Contents/Frameworks/<first framework by name>/Versions" (not tested
// for existence).
std::optional<std::string> chromiumFrameworkVersionsDir(const std::string& app);
// Old framework versions of the Chromium browsers in "/Applications" that
// "Current" no longer points at, in browser order, then listing order.
std::vector<std::string> staleChromiumFrameworkVersionURLs();
// The browser a framework version folder belongs to ("Google Chrome").
std::string chromiumBrowserAppName(const std::string& frameworkVersion);

// ---- Other finders ----

// The cache folders of one app folder in ~/Library/Application Support, each
// once, in recording order.
std::vector<std::string> applicationSupportCacheURLs(const std::string& appFolder,
                                                     ScanAccess access);
// Whether a path below an app folder names a cache (only the data-folder
// markers and the HTTP-cache layout are looked up on disk).
bool isApplicationSupportCachePath(const std::vector<std::string>& components,
                                   const std::string& appRoot);
// "application-support:" followed by the folder name.
std::string applicationSupportGroupKey(const std::string& appFolderName);
std::vector<CacheFinding> adobeMediaCacheURLs(const std::string& home, ScanAccess access);
// A "*-updater" folder (any letter case) with a "pending" folder inside.
bool isElectronUpdaterCache(const std::string& folder);
// Unfinished downloads in ~/Downloads at least a week old, sorted by path.
std::vector<std::string> unfinishedDownloadURLs(const std::string& home,
                                                std::chrono::system_clock::time_point now);
std::vector<CacheFinding> telegramMediaCacheURLs(const std::string& home);
// The cache folders of the apps' sandbox containers, in container order.
std::vector<std::string> containerCacheURLs(const std::string& home);
// Genuine macOS installer apps in a folder, sorted by path.
std::vector<std::string> macOSInstallerURLs(const std::string& applications);

}  // namespace vorlo::CacheDiscoveryPaths
