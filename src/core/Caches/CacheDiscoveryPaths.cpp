/*
 * Decides which folders are caches by combining fixed name tables with shallow probes of the disk,
 * mostly around Chromium data folders. The finders list one or two levels of folders and hand
 * candidates to a Recorder, which tests them and drops repeats. The path predicates answer the
 * same question for one path already split into components. Both sides use the same tables, marker
 * test and cache-folder test, so changing one of these changes what is found and what is
 * recognized together. No state outlives a call except the constant tables.
 */
#include "core/Caches/CacheDiscoveryPaths.hpp"

#include <algorithm>
#include <cctype>
#include <functional>

#include "core/Caches/CacheDiscoveryPathsDetail.hpp"
#include "core/Scanning/CacheFolderListing.hpp"
#include "core/Utilities/PathContainment.hpp"

namespace vorlo::CacheDiscoveryPaths {

using namespace detail;

// ---- Tables ----

const std::set<std::string>& applicationSupportDirectCacheNames() {
    // Holds every name in chromiumProfileCacheNames() plus "GrShaderCache", "CachedData" and
    // "component_crx_cache". Those three count directly in a data folder but not in a profile
    // folder.
    static const std::set<std::string> names = {
        "Cache",           "Code Cache",          "GPUCache",
        "ShaderCache",     "GrShaderCache",       "DawnCache",
        "DawnWebGPUCache", "DawnGraphiteCache",   "GraphiteDawnCache",
        "CachedData",      "component_crx_cache",
    };
    return names;
}

const std::set<std::string>& chromiumProfileCacheNames() {
    static const std::set<std::string> names = {
        "GPUCache",  "ShaderCache",     "Code Cache",        "Cache",
        "DawnCache", "DawnWebGPUCache", "DawnGraphiteCache", "GraphiteDawnCache",
    };
    return names;
}

const std::vector<std::string>& applicationSupportRelativeCachePaths() {
    // These are matched as whole relative paths and need no marker file, unlike the single names
    // above.
    static const std::vector<std::string> paths = {"Crashpad/completed"};
    return paths;
}

const std::set<std::string>& excludedApplicationSupportRoots() {
    static const std::set<std::string> names = {
        "MobileSync",
        "CallHistoryDB",
        "AddressBook",
        "SyncServices",
        "Knowledge",
        "com.apple.TCC",
        "com.apple.sharedfilelist",
    };
    return names;
}

const std::vector<AdobeMediaCacheEntry>& adobeMediaCacheEntries() {
    static const std::vector<AdobeMediaCacheEntry> entries = {
        {"Adobe/Common/Media Cache Files", "Adobe Media Cache Files", "Adobe Media Cache Files"},
        {"Adobe/Common/Media Cache", "Adobe Media Cache Database", "Adobe Media Cache"},
    };
    return entries;
}

const std::vector<KnownCacheEntry>& knownCacheEntries() {
    // Several rows may share a key: the three software update folders all use "Device Software
    // Updates", so a key does not identify one location.
    static const std::vector<KnownCacheEntry> entries = {
        {"Library/iTunes/iPhone Software Updates", "Device Software Updates", false},
        {"Library/iTunes/iPad Software Updates", "Device Software Updates", false},
        {"Library/iTunes/iPod Software Updates", "Device Software Updates", false},
        {"Movies/CacheClip", "CacheClip", false},
        {"Library/Application Support/com.apple.wallpaper/aerials/videos",
         "Aerial Wallpaper Videos", false},
        {"Library/Messages/Caches/Previews", "Messages Previews", true},
        {"Library/Containers/com.apple.mail/Data/Library/Mail Downloads", "Mail Downloads", true},
    };
    return entries;
}

const std::vector<std::string>& chromiumBrowserAppNames() {
    static const std::vector<std::string> names = {
        "Google Chrome.app",        "Google Chrome Beta.app", "Google Chrome Dev.app",
        "Google Chrome Canary.app", "Chromium.app",           "Arc.app",
        "Brave Browser.app",        "Microsoft Edge.app",     "Vivaldi.app",
    };
    return names;
}

const std::vector<std::string>& chromiumDataFolderMarkers() {
    static const std::vector<std::string> markers = {"Local State", "Network Persistent State"};
    return markers;
}

// ---- Chromium data locations ----

namespace {

// For names other than "Cache" the answer comes from the name alone, so a "GPUCache" that does not
// exist still gives true. Recorder therefore checks that the folder exists before calling this.
bool isChromiumCacheFolder(const std::string& folder, const std::set<std::string>& names) {
    const std::string name = PathText::lastComponentIgnoringTrailingSlashes(folder);
    if (!names.contains(name)) {
        return false;
    }
    // "Cache" is too general a name to prove anything, so the contents must also look like a
    // Chromium HTTP cache.
    if (name == "Cache") {
        return hasChromiumHTTPCacheLayout(folder);
    }
    return true;
}

// The recording step shared by the user-data and Application Support finders:
// each candidate is recorded once, as its standardized path, when a folder
// exists there and (with a name set) it passes the cache-folder test.
class Recorder {
  public:
    explicit Recorder(ScanAccess access) : access_(access) {}

    // A null cacheNames skips the name and layout test, for candidates that are accepted by their
    // path or were tested already. The readability check comes first, so a candidate ruled out by
    // the access level is not probed further.
    void appendIfExists(const std::string& candidate, const std::set<std::string>* cacheNames) {
        if (!isReadable(candidate, access_)) {
            return;
        }
        std::string path = PathContainment::standardized(candidate);
        // The set holds accepted paths only. A candidate refused earlier is tested again if it is
        // offered again, perhaps with other names.
        if (seen_.contains(path)) {
            return;
        }
        if (!directoryExists(candidate)) {
            return;
        }
        if (cacheNames != nullptr && !isChromiumCacheFolder(candidate, *cacheNames)) {
            return;
        }
        // The set takes its copy before the next line moves the path away; swapping the two lines
        // would store a moved-from string.
        seen_.insert(path);
        result_.push_back(std::move(path));
    }

    // Handed out as a mutable reference so that a finder can sort the list and move it out when
    // done. The recorder should not be used after that.
    std::vector<std::string>& result() { return result_; }

  private:
    ScanAccess access_;
    // The set answers whether a path is known, while the vector beside it keeps the order of
    // recording, which some callers return unchanged.
    std::set<std::string> seen_;
    std::vector<std::string> result_;
};

// The child folders of a folder by the listing rule; a listing failure gives none.
std::vector<CacheFolderListing::Entry> childFolders(const std::string& folder) {
    std::vector<CacheFolderListing::Entry> folders;
    if (auto entries = CacheFolderListing::list(folder)) {
        for (auto& entry : *entries) {
            if (entry.isDirectory) {
                folders.push_back(std::move(entry));
            }
        }
    }
    return folders;
}

// Returns each path on the way down, not just the last. Root "/A" with parts "x", "y", "z" and
// count 2 gives "/A/x" and "/A/x/y". The count must not exceed the number of parts, and a count of
// 0 gives an empty list, on which back() would be undefined.
std::vector<std::string> joinedAll(const std::string& root, const std::vector<std::string>& parts,
                                   std::size_t count) {
    std::vector<std::string> result;
    std::string path = root;
    for (std::size_t i = 0; i < count; ++i) {
        path = join(path, parts[i]);
        result.push_back(path);
    }
    return result;
}

}  // namespace

bool isChromiumDataFolder(const std::string& folder, ScanAccess access) {
    for (const auto& marker : chromiumDataFolderMarkers()) {
        const std::string markerPath = join(folder, marker);
        // An unreadable marker skips to the next one instead of ending the search, so a single
        // readable marker is enough. With limited access, false can thus also mean that no marker
        // could be read.
        if (!isReadable(markerPath, access)) {
            continue;
        }
        if (targetExists(markerPath)) {
            return true;
        }
    }
    return false;
}

bool hasChromiumHTTPCacheLayout(const std::string& folder) {
    if (directoryExists(join(folder, "Cache_Data"))) {
        return true;
    }
    // Both files are required, since "index" alone is an ordinary file name that unrelated folders
    // may contain.
    return targetExists(join(folder, "index")) && targetExists(join(folder, "data_0"));
}

bool isChromiumUserDataCachePath(const std::vector<std::string>& components,
                                 const std::string& userData) {
    // This check also protects the back() call below, which needs at least one component.
    if (components.size() != 1 && components.size() != 2) {
        return false;
    }
    if (!isChromiumDataFolder(userData, ScanAccess::full)) {
        return false;
    }
    const std::string candidate = joinedAll(userData, components, components.size()).back();
    // The depth picks the table. "GrShaderCache" alone is accepted, but "Default" followed by
    // "GrShaderCache" is not, because the profile table lacks that name.
    const auto& names =
        components.size() == 1 ? applicationSupportDirectCacheNames() : chromiumProfileCacheNames();
    return isChromiumCacheFolder(candidate, names);
}

std::vector<std::string> chromiumUserDataCacheURLs(const std::string& userData, ScanAccess access) {
    // Without a marker file the whole folder yields nothing, even if it contains folders with
    // matching names.
    if (!isReadable(userData, access) || !targetExists(userData) ||
        !isChromiumDataFolder(userData, access)) {
        return {};
    }
    Recorder recorder(access);
    const auto& direct = applicationSupportDirectCacheNames();
    for (const auto& member : direct) {  // std::set: ascending order
        recorder.appendIfExists(join(userData, member), &direct);
    }
    const auto& profileNames = chromiumProfileCacheNames();
    // Each child folder is treated as a possible profile, whatever its name; the cache names
    // inside it decide. "Profile 1" with a "GPUCache" folder therefore gives one result.
    for (const auto& profile : childFolders(userData)) {
        for (const auto& member : profileNames) {
            recorder.appendIfExists(join(profile.path, member), &profileNames);
        }
    }
    auto& result = recorder.result();
    // Plain text order, so "Profile 10" comes before "Profile 2".
    std::stable_sort(result.begin(), result.end());
    // The name refers to a member of the recorder, so without std::move the return would copy the
    // vector.
    return std::move(result);
}

std::vector<std::string> nestedChromiumStorageFolders(const std::string& folder,
                                                      ScanAccess access) {
    auto subfolders = [access](const std::string& parent) {
        std::vector<std::string> readable;
        for (const auto& child : childFolders(parent)) {
            if (isReadable(child.path, access)) {
                readable.push_back(child.path);
            }
        }
        return readable;
    };
    std::vector<std::string> result;
    // Listed once and used by both loops. Two separate loops are needed to put every level-one
    // result ahead of the level-two results.
    const auto levelOne = subfolders(folder);
    for (const auto& candidate : levelOne) {
        if (isChromiumDataFolder(candidate, access)) {
            result.push_back(candidate);
        }
    }
    // Level-one folders that were already reported are searched as well. If both "A" and "A/B"
    // hold markers, both are returned.
    for (const auto& parent : levelOne) {
        for (const auto& candidate : subfolders(parent)) {
            if (isChromiumDataFolder(candidate, access)) {
                result.push_back(candidate);
            }
        }
    }
    return result;
}

bool isNestedChromiumStorageCachePath(const std::vector<std::string>& components,
                                      const std::string& appRoot) {
    if (components.size() != 2 && components.size() != 3) {
        return false;
    }
    // The last component names the cache and the ones before it lead to the data folder. For "a",
    // "b", "GPUCache" the depth is 2, and "a/b" must hold a marker.
    const std::size_t storageDepth = components.size() - 1;
    const auto steps = joinedAll(appRoot, components, storageDepth);
    for (std::size_t i = 0; i < storageDepth; ++i) {
        // Here the path arrives as text rather than from a folder listing, so each step has to be
        // checked for itself, not just the last one.
        if (components[i].starts_with(".") || !isRealDirectory(steps[i])) {
            return false;
        }
    }
    const std::string& storage = steps.back();
    if (!isChromiumDataFolder(storage, ScanAccess::full)) {
        return false;
    }
    return isChromiumCacheFolder(join(storage, components.back()),
                                 applicationSupportDirectCacheNames());
}

namespace {

// Works on the text alone: "/a/b" gives "/a", and both "/a" and a name without a slash give "/".
// The climbing loop in chromiumBrowserAppName() relies on this to reach "/" and stop.
std::string parentPath(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

std::string removingExtension(const std::string& name) {
    const std::string ext = PathText::pathExtension(name);
    // The extra 1 removes the dot: "Google Chrome.app" has 17 characters, and 17 - 3 - 1 leaves
    // the 13 of "Google Chrome".
    return ext.empty() ? name : name.substr(0, name.size() - ext.size() - 1);
}

}  // namespace

std::string chromiumBrowserAppName(const std::string& frameworkVersion) {
    std::string folder = PathContainment::standardized(frameworkVersion);
    while (folder != "/") {
        // Climbs before testing, so the given folder itself is not considered and the nearest
        // enclosing app folder wins. A version folder anywhere inside "/Applications/Google
        // Chrome.app" gives "Google Chrome".
        folder = parentPath(folder);
        const std::string name = PathText::lastComponentIgnoringTrailingSlashes(folder);
        if (PathText::pathExtension(name) == "app") {
            return removingExtension(name);
        }
    }
    // No app folder above it: name the browser after its framework
    // ("Chromium Framework.framework" gives "Chromium").
    const std::string framework = parentPath(parentPath(frameworkVersion));
    std::string name = removingExtension(PathText::lastComponentIgnoringTrailingSlashes(framework));
    const std::string word = " Framework";
    // The search resumes at the erased position, because the following text has moved there. The
    // loop removes each occurrence, not just the first.
    for (auto at = name.find(word); at != std::string::npos; at = name.find(word, at)) {
        name.erase(at, word.size());
    }
    return name;
}

// ---- Application Support ----

std::vector<std::string> applicationSupportCacheURLs(const std::string& appFolder,
                                                     ScanAccess access) {
    if (!isReadable(appFolder, access) || !targetExists(appFolder)) {
        return {};
    }
    // One recorder serves all four sources, so overlaps are kept once. A "User Data" folder with a
    // marker, for instance, is searched on its own and again as a nested storage folder.
    Recorder recorder(access);
    const auto& direct = applicationSupportDirectCacheNames();
    if (isChromiumDataFolder(appFolder, access)) {
        for (const auto& member : direct) {
            recorder.appendIfExists(join(appFolder, member), &direct);
        }
    }
    for (const auto& relative : applicationSupportRelativeCachePaths()) {
        recorder.appendIfExists(join(appFolder, relative), nullptr);
    }
    // These paths already passed the name and layout tests in the inner finder, so they are
    // recorded without a name set.
    for (const auto& cache : chromiumUserDataCacheURLs(join(appFolder, "User Data"), access)) {
        recorder.appendIfExists(cache, nullptr);
    }
    for (const auto& storage : nestedChromiumStorageFolders(appFolder, access)) {
        for (const auto& member : direct) {
            recorder.appendIfExists(join(storage, member), &direct);
        }
    }
    return std::move(recorder.result());
}

// Tries the fixed relative paths, then a cache directly in the app folder, then "User Data", then
// nested data folders. An empty component list matches none of them and gives false.
bool isApplicationSupportCachePath(const std::vector<std::string>& components,
                                   const std::string& appRoot) {
    std::string joined;
    for (std::size_t i = 0; i < components.size(); ++i) {
        joined += (i == 0 ? "" : "/") + components[i];
    }
    const auto& relative = applicationSupportRelativeCachePaths();
    if (!components.empty() &&
        std::find(relative.begin(), relative.end(), joined) != relative.end()) {
        return true;
    }
    // A single component is decided here for good, since the remaining forms need at least two.
    if (components.size() == 1) {
        if (!isChromiumDataFolder(appRoot, ScanAccess::full)) {
            return false;
        }
        return isChromiumCacheFolder(join(appRoot, components[0]),
                                     applicationSupportDirectCacheNames());
    }
    if (components.size() >= 2 && components[0] == "User Data") {
        const std::vector<std::string> rest(components.begin() + 1, components.end());
        // A miss falls through on purpose of the last test: "User Data/Default/GrShaderCache"
        // fails here because of the profile table, yet the nested check accepts it if "Default"
        // holds a marker itself.
        if (isChromiumUserDataCachePath(rest, join(appRoot, "User Data"))) {
            return true;
        }
    }
    return isNestedChromiumStorageCachePath(components, appRoot);
}

std::string applicationSupportGroupKey(const std::string& appFolderName) {
    return "application-support:" + appFolderName;
}

// ---- Adobe, Electron updaters, Telegram ----

std::vector<CacheFinding> adobeMediaCacheURLs(const std::string& home, ScanAccess access) {
    std::vector<CacheFinding> result;
    const std::string base = join(home, "Library/Application Support");
    for (const auto& entry : adobeMediaCacheEntries()) {
        const std::string candidate = join(base, entry.relative);
        if (!isReadable(candidate, access)) {
            continue;
        }
        // The standardized path is both tested and reported, so the finding names the same folder
        // that was checked.
        std::string path = PathContainment::standardized(candidate);
        if (directoryExists(path)) {
            result.push_back({std::move(path), entry.headline, entry.key});
        }
    }
    return result;
}

bool isElectronUpdaterCache(const std::string& folder) {
    // Only the name is lowercased for the comparison; the disk lookup uses the folder as given.
    // "MyApp-Updater" therefore matches, provided it contains "pending".
    const std::string name =
        PathText::asciiLowercased(PathText::lastComponentIgnoringTrailingSlashes(folder));
    return name.ends_with("-updater") && directoryExists(join(folder, "pending"));
}

std::vector<CacheFinding> telegramMediaCacheURLs(const std::string& home) {
    const std::string container =
        join(home, "Library/Group Containers/6N38VWS5BX.ru.keepcoder.Telegram");
    if (!targetExists(container)) {
        return {};
    }
    const std::string prefix = "account-";
    // A null prefix keeps every child folder. The pointer lets one helper serve both the container
    // listing and the search for accounts below it.
    auto subdirectories = [](const std::string& folder, const std::string* namePrefix) {
        std::vector<CacheFolderListing::Entry> kept;
        for (auto& child : childFolders(folder)) {
            if (namePrefix == nullptr || child.name.starts_with(*namePrefix)) {
                kept.push_back(std::move(child));
            }
        }
        return kept;
    };
    // Account folders may lie directly in the container or one level down, as in "account-1" and
    // "x/account-2". The direct ones are collected first and set the order of the findings.
    std::vector<std::string> accounts;
    const auto children = subdirectories(container, nullptr);
    for (const auto& child : children) {
        if (child.name.starts_with(prefix)) {
            accounts.push_back(child.path);
        }
    }
    for (const auto& child : children) {
        // Already collected above, and an account folder is not searched for further accounts
        // inside it.
        if (child.name.starts_with(prefix)) {
            continue;
        }
        for (const auto& account : subdirectories(child.path, &prefix)) {
            accounts.push_back(account.path);
        }
    }
    std::vector<CacheFinding> result;
    for (const auto& account : accounts) {
        std::string candidate = PathContainment::standardized(join(account, "postbox/media"));
        if (directoryExists(candidate)) {
            // Every account gets the same headline and key, so findings for several accounts
            // differ only in their path.
            result.push_back(
                {std::move(candidate), "Telegram Media Cache", "Telegram Media Cache"});
        }
    }
    return result;
}

}  // namespace vorlo::CacheDiscoveryPaths
