#include "core/Safety/DeletionSafetyPolicy.hpp"

#include <plist/plist.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "core/Developer/ProjectArtifactCatalog.hpp"
#include "core/Developer/AgentWorktreeScanPolicy.hpp"
#include "core/Caches/CacheDiscoveryPaths.hpp"
#include "core/Developer/CursorAgentLeftoverScanPolicy.hpp"
#include "core/Safety/DeletionSafetyPolicyLinks.hpp"
#include "core/Developer/EditorWorkspaceStoragePolicy.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/FileSystem/AtomicFile.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo::DeletionSafetyPolicy {

namespace {

using PathContainment::isInside;
using PathContainment::isSameOrInside;
using PathText::asciiLowercased;
using PathText::beginsWith;
using PathText::components;
using PathText::endsWith;
using PathText::lastComponent;
using PathText::pathExtension;

const std::unordered_set<std::string> kProtectedSystemCacheFolderNames = {
    "CloudKit",
    "FamilyCircle",
    "com.apple.accountsd",
    "com.apple.appleaccountd",
    "com.apple.amsaccountsd",
    "com.apple.akd",
    "com.apple.AuthenticationServicesCore.AuthenticationServicesAgent",
    "com.apple.identityservicesd",
    "com.apple.iCloudHelper",
    "com.apple.icloudwebd",
    "com.apple.itunescloudd",
    "com.apple.iCloudNotificationAgent",
    "PassKit",
    "com.apple.containermanagerd",
};

const std::vector<std::string> kProtectedCacheFolderPrefixes = {
    "com.apple.finder",
    "com.apple.dock",
    "com.apple.controlcenter",
    "com.apple.systempreferences",
    "com.apple.settings",
    "com.apple.systemsettings",
    "com.crowdstrike.",
    "com.sentinelone.",
    "com.sentinel-labs.",
    "com.eset.",
    "com.jamf.",
    "com.jamfsoftware.",
    "com.paloaltonetworks.",
    "com.cisco.anyconnect",
    "com.cisco.secureclient",
};

const std::vector<std::string> kProtectedSystemCacheFolderFragments = {
    "account",        "icloud",        "itunescloud",     "appleid",   "authkit",
    "authentication", "authorization", "identityservice", "keychain",  "passkit",
    "screentime",     "1password",     "agilebits",       "bitwarden", "lastpass",
    "dashlane",       "keepass",       "authy",           "yubico",    "inputmethod",
};

const std::unordered_set<std::string> kProtectedContainerBundleIDs = {
    "com.apple.Safari", "com.apple.Home", "com.apple.homed", "com.apple.HomeKit"};

const std::vector<std::string> kProtectedContainerBundleIDPrefixes = {
    "com.apple.Passwords",  "com.apple.AuthKit", "com.apple.AppleAccount",
    "com.apple.Accounts",   "com.apple.PassKit", "com.apple.Internet-Accounts",
    "com.apple.ScreenTime", "com.1password",     "com.agilebits",
    "com.bitwarden",        "com.lastpass",      "com.dashlane",
    "org.keepassxc",        "com.authy",         "com.yubico",
};

const std::unordered_set<std::string> kProtectedLogFolderNames = {
    "DiagnosticReportsForNewHardware"};

const std::unordered_set<std::string> kWhitelistedFolderNames = {
    "node_modules", "venv",   "target",        "Pods",       ".gradle", "DerivedData",
    "build",        "dist",   "out",           ".next",      ".nuxt",   ".cache",
    "__pycache__",  ".turbo", ".parcel-cache", ".dart_tool", ".venv",
};

const std::unordered_set<std::string> kUnfinishedDownloadExtensions = {"crdownload", "part",
                                                                       "download", "prlupd-part"};
const std::unordered_set<std::string> kUnfinishedDownloadFolderExtensions = {"download"};

const std::vector<std::string> kWhitelistedSuffixes = {
    "/Library/Caches",
    "/Library/Developer/Xcode/DerivedData",
    "/Library/Developer/Xcode/iOS DeviceSupport",
    "/Library/Developer/Xcode/DocumentationCache",
    "/Library/Developer/Xcode/Archives",
    "/.npm",
    "/.cache/node/corepack",
    "/.yarn/cache",
    "/.pnpm-store",
    "/.gradle/caches",
    "/.gradle/wrapper/dists",
    "/.android/cache",
    "/.android/build-cache",
    "/.cocoapods/repos",
    "/.ivy2/cache",
    "/.cache/act",
    "/.cargo/registry",
    "/.pub-cache/hosted",
    "/.pub-cache/git",
    "/.dartServer/.analysis-driver",
    "/.hex/packages",
    "/.cache/rebar3",
    "/.nuget/packages",
    "/.bun/install/cache",
    "/.cabal/packages",
    "/.swiftpm/cache",
    "/.stack/pantry",
    "/.stack/snapshots",
    "/.cache/bazel",
    "/Library/Logs",
    "/.m2/repository",
    "/.gem/specs",
    "/.bundle/cache",
    "/.composer/cache",
    "/.cargo/git",
    "/.terraform.d/plugin-cache",
    "/.vagrant.d/tmp",
    "/.zsh_sessions",
    "/.zcompdump",
    "/.cache/go-build",
    "/go/pkg/mod/cache",
    "/Library/Application Support/Code/CachedExtensionVSIXs",
    "/Library/Developer/CoreSimulator/Devices",
    "/Library/Application Support/Adobe/Common/Media Cache Files",
    "/Library/Application Support/Adobe/Common/Media Cache",
    "/Library/Containers/com.docker.docker",
    "/.vagrant.d/boxes",
    "/Library/iTunes/iPhone Software Updates",
    "/Library/iTunes/iPad Software Updates",
    "/Library/iTunes/iPod Software Updates",
    "/Movies/CacheClip",
    "/Library/Developer/CoreSimulator/Caches",
    "/Library/Developer/XCTestDevices",
    "/Library/Developer/Xcode/watchOS DeviceSupport",
    "/Library/Developer/Xcode/tvOS DeviceSupport",
    "/Library/Developer/Xcode/visionOS DeviceSupport",
    "/Library/Developer/Xcode/xrOS DeviceSupport",
    "/Library/pnpm/store",
    "/.yarn/berry/cache",
    "/.cache/pre-commit",
    "/.cache/prisma",
    "/.expo/android-apk-cache",
    "/.expo/ios-simulator-app-cache",
    "/.expo/native-modules-cache",
    "/.expo/schema-cache",
    "/.expo/template-cache",
    "/.expo/versions-cache",
    "/.expo/expo-go",
    "/.pyenv/cache",
    "/.rbenv/cache",
    "/.oh-my-zsh/cache",
    "/.opam/download-cache",
    "/.cache/puppeteer",
    "/.conda/pkgs",
    "/anaconda3/pkgs",
    "/miniconda3/pkgs",
    "/miniforge3/pkgs",
    "/mambaforge/pkgs",
    "/opt/anaconda3/pkgs",
    "/opt/miniconda3/pkgs",
    "/.hermes/cache",
    "/.nvm/.cache",
    "/.cache/giget",
    "/.cache/firebase/emulators",
    "/Library/Application Support/com.apple.wallpaper/aerials/videos",
    "/Library/Messages/Caches/Previews",
    "/Library/Containers/com.apple.mail/Data/Library/Mail Downloads",
};

constexpr std::size_t kMemoLimit = 20000;

// Process-wide state, created on first use.
struct State {
    std::once_flag once;
    std::string home;
    std::vector<std::string> whitelistedPrefixes;
    std::vector<std::string> clangModuleCachePaths;

    std::mutex memoLock;
    std::unordered_map<std::string, bool> memo;
};

std::unique_ptr<State>& stateHolder() {
    static std::unique_ptr<State> holder = std::make_unique<State>();
    return holder;
}

State& initialized() {
    State* state = stateHolder().get();
    std::call_once(state->once, [state] {
        state->home = PathContainment::standardized(StandardFolders::home());
        state->whitelistedPrefixes = whitelistedAbsolutePrefixes(state->home);
        if (auto dir = darwinUserCacheDirectory()) {
            std::string base = *dir;
            if (!endsWith(base, "/")) {
                base += "/";
            }
            state->clangModuleCachePaths =
                bothVarSpellings(PathContainment::standardized(base + "clang/ModuleCache"));
        }
    });
    return *state;
}

// The steps of the decision, without the extra check on links.
DeletionSafetyDecision decide(const std::string& path, const std::string& home);

// Where the item really is: the folders above it resolved, the item itself
// kept as it is (a link that is the item is judged by its own path).
std::string resolvingParentLinks(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) {
        return path;
    }
    std::string parent = PathContainment::resolved(path.substr(0, slash));
    return PathContainment::standardized(parent + "/" + path.substr(slash + 1));
}

// A resolved path inside the home folder's real location is spoken of through
// the home path, so a home folder that is itself reached through a link keeps
// its paths' meaning.
std::string inHomeTerms(const std::string& resolvedPath, const std::string& home) {
    static thread_local std::string cachedHome;
    static thread_local std::string cachedRealHome;
    if (cachedHome != home) {
        cachedHome = home;
        cachedRealHome = PathContainment::resolved(home);
    }
    if (cachedRealHome != home) {
        if (resolvedPath == cachedRealHome) {
            return home;
        }
        if (isInside(resolvedPath, cachedRealHome)) {
            return home + resolvedPath.substr(cachedRealHome.size());
        }
    }
    return resolvedPath;
}

bool resolvesIntoNeverDelete(const std::string& path, const std::string& home) {
    std::string resolved = inHomeTerms(resolvingParentLinks(path), home);
    if (resolved == path) {
        return false;
    }
    return decide(resolved, home) == DeletionSafetyDecision::protected_;
}

DeletionSafetyDecision decide(const std::string& path, const std::string& home) {
    using D = DeletionSafetyDecision;
    const auto& prefixes = initialized().whitelistedPrefixes;
    if (isProtectedSystemCache(path) || isProtectedAppContainer(path) ||
        isProtectedLogFolder(path) ||
        isSameOrInside(path, home + "/Library/Application Support/JetBrains") ||
        isProtectedJetBrainsCachePath(path, home) || links::isAppModelCachePath(path, home)) {
        return D::protected_;
    }
    for (const auto& prefix :
         home == initialized().home ? prefixes : whitelistedAbsolutePrefixes(home)) {
        if (isSameOrInside(path, prefix)) {
            return D::allowed;
        }
    }
    if (isWhitelistedApplicationSupportCachePath(path, home) ||
        isWhitelistedChromiumUserDataCachePath(path, home) ||
        isWhitelistedContainerCachePath(path, home) ||
        isWhitelistedTelegramMediaCachePath(path, home) ||
        isWhitelistedStaleBrowserFrameworkPath(path) || isWhitelistedMacOSInstallerPath(path) ||
        isWhitelistedMacOSInstallLeftoverPath(path) || isWhitelistedOldCLIVersionPath(path, home) ||
        links::isOldToolVersionPath(path, home) || links::isPlaywrightBuildPath(path, home) ||
        gradleLeftover(path, home).has_value() ||
        isWhitelistedClangModuleCachePath(path, initialized().clangModuleCachePaths) ||
        isWhitelistedUnfinishedDownloadPath(path, home) ||
        isWhitelistedGemDownloadCachePath(path, home) ||
        isWhitelistedEditorWorkspaceStorageEntry(path, home) ||
        isWhitelistedCursorAgentLeftoverPath(path, home) ||
        AgentWorktreeScanPolicy::isWhitelistedHomeRootPath(path, home)) {
        return D::allowed;
    }
    for (const auto& prefix : neverDeletePrefixes(home)) {
        if (isSameOrInside(path, prefix)) {
            return D::protected_;
        }
    }
    for (const auto& exact : neverDeleteExactPaths(home)) {
        if (path == exact) {
            return D::protected_;
        }
    }
    if (isSameOrInside(path, home) && kWhitelistedFolderNames.count(lastComponent(path)) > 0) {
        return resolvesIntoNeverDelete(path, home) ? D::protected_ : D::allowed;
    }
    if (isWhitelistedProjectArtifactPath(path, home)) {
        return resolvesIntoNeverDelete(path, home) ? D::protected_ : D::allowed;
    }
    if (AgentWorktreeScanPolicy::isWhitelistedProjectWorktreePath(path, home)) {
        return D::allowed;
    }
    return D::notAllowListed;
}

}  // namespace

const std::unordered_set<std::string>& protectedSystemCacheFolderNames() {
    return kProtectedSystemCacheFolderNames;
}

const std::unordered_set<std::string>& whitelistedFolderNames() {
    return kWhitelistedFolderNames;
}

const std::unordered_set<std::string>& unfinishedDownloadExtensions() {
    return kUnfinishedDownloadExtensions;
}

const std::unordered_set<std::string>& unfinishedDownloadFolderExtensions() {
    return kUnfinishedDownloadFolderExtensions;
}

const std::string& cachedHomePath() {
    return initialized().home;
}

DeletionSafetyDecision evaluate(const std::string& rawPath) {
    const std::string& home = cachedHomePath();
    const std::string path = PathContainment::standardized(rawPath);
    DeletionSafetyDecision decision = decide(path, home);
    if (decision != DeletionSafetyDecision::allowed) {
        return decision;
    }
    // An admitted path reached through a symbolic link (the item itself or a
    // folder above it) may lead a removal into user data elsewhere: the place
    // it really leads to must be admitted too.
    std::string resolved = inHomeTerms(PathContainment::resolved(path), home);
    if (resolved != path && decide(resolved, home) != DeletionSafetyDecision::allowed) {
        return DeletionSafetyDecision::protected_;
    }
    return decision;
}

bool isOfferedForCleanup(const std::string& rawPath) {
    const std::string key = PathContainment::standardized(rawPath);
    const std::string& home = cachedHomePath();
    if (projectArtifactRefusesDeletion(key) || staleBrowserFrameworkRefusesDeletion(key) ||
        spotifyOfflineMusicRefusesDeletion(key) || oldCLIVersionRefusesDeletion(key)) {
        return false;
    }
    if (links::oldToolVersionRefusesOffer(key, home)) {
        return false;
    }
    if (links::playwrightRefusesDeletion(key, home)) {
        return false;
    }
    if (mailRunningRefusesDeletion(key) ||
        gradleLeftoverRefusesDeletion(key, home, std::chrono::system_clock::now(),
                                      isGradleDaemonRunning)) {
        return false;
    }
    State& s = initialized();
    {
        std::lock_guard lock(s.memoLock);
        if (auto it = s.memo.find(key); it != s.memo.end()) {
            return it->second;
        }
    }
    bool value = !requiresAdminPrivileges(key) && evaluate(key) == DeletionSafetyDecision::allowed;
    {
        std::lock_guard lock(s.memoLock);
        if (s.memo.size() >= kMemoLimit) {
            s.memo.clear();
        }
        s.memo[key] = value;
    }
    return value;
}

std::size_t memoCountForTesting() {
    State& s = initialized();
    std::lock_guard lock(s.memoLock);
    return s.memo.size();
}

void resetForTesting() {
    stateHolder() = std::make_unique<State>();
}

// ---- Tables ----

std::vector<std::string> whitelistedAbsolutePrefixes(const std::string& home) {
    std::vector<std::string> result;
    result.reserve(kWhitelistedSuffixes.size());
    for (const auto& suffix : kWhitelistedSuffixes) {
        result.push_back(home + suffix);
    }
    return result;
}

std::vector<std::string> neverDeletePrefixes(const std::string& home) {
    return {home + "/Library/Keychains",
            home + "/Library/Preferences",
            home + "/Library/Mail",
            home + "/System",
            home + "/Pictures",
            home + "/Music",
            home + "/Movies",
            "/Library",
            "/usr",
            "/bin",
            "/sbin",
            "/etc",
            "/var"};
}

std::vector<std::string> neverDeleteExactPaths(const std::string& home) {
    return {home + "/Library",   home + "/Library/Application Support",
            home + "/Documents", home + "/Desktop",
            home + "/Downloads", home + "/.gradle",
            home + "/.cache"};
}

const std::vector<ChromiumUserDataStore>& chromiumUserDataStores() {
    static const std::vector<ChromiumUserDataStore> stores = {
        {".gemini/antigravity-browser-profile", "Antigravity Browser Cache"}};
    return stores;
}

std::vector<std::string> chromiumUserDataRoots(const std::string& home) {
    std::vector<std::string> roots;
    for (const auto& store : chromiumUserDataStores()) {
        roots.push_back(home + "/" + store.relative);
    }
    return roots;
}

// ---- Protected-location tests ----

bool isProtectedSystemCache(const std::string& path) {
    const std::string root = cachedHomePath() + "/Library/Caches";
    if (!isInside(path, root)) {
        return false;
    }
    auto parts = components(std::string_view(path).substr(root.size()));
    return !parts.empty() && isProtectedSystemCacheFolderName(parts.front());
}

bool isProtectedSystemCacheFolderName(const std::string& name) {
    if (kProtectedSystemCacheFolderNames.count(name) > 0 || hasProtectedCacheFolderPrefix(name)) {
        return true;
    }
    const std::string lower = asciiLowercased(name);
    return std::any_of(kProtectedSystemCacheFolderFragments.begin(),
                       kProtectedSystemCacheFolderFragments.end(),
                       [&](const std::string& f) { return lower.find(f) != std::string::npos; });
}

bool hasProtectedCacheFolderPrefix(const std::string& name) {
    const std::string lower = asciiLowercased(name);
    return std::any_of(kProtectedCacheFolderPrefixes.begin(), kProtectedCacheFolderPrefixes.end(),
                       [&](const std::string& p) { return beginsWith(lower, p); });
}

bool isProtectedAppContainer(const std::string& path) {
    const std::string root = cachedHomePath() + "/Library/Containers/";
    if (!beginsWith(path, root)) {
        return false;
    }
    auto parts = components(std::string_view(path).substr(root.size()));
    return !parts.empty() && isProtectedContainerBundleID(parts.front());
}

bool isProtectedContainerBundleID(const std::string& id) {
    if (kProtectedContainerBundleIDs.count(id) > 0 || hasProtectedCacheFolderPrefix(id) ||
        asciiLowercased(id).find("inputmethod") != std::string::npos) {
        return true;
    }
    return std::any_of(kProtectedContainerBundleIDPrefixes.begin(),
                       kProtectedContainerBundleIDPrefixes.end(),
                       [&](const std::string& p) { return beginsWith(id, p); });
}

bool isProtectedLogFolder(const std::string& path) {
    const std::string root = cachedHomePath() + "/Library/Logs";
    if (!isSameOrInside(path, root)) {
        return false;
    }
    auto parts = components(std::string_view(path).substr(root.size()));
    return kProtectedLogFolderNames.count(parts.empty() ? std::string() : parts.front()) > 0;
}

bool isProtectedJetBrainsCachePath(const std::string& path, const std::string& home) {
    const std::string root = home + "/Library/Caches/JetBrains";
    if (!isSameOrInside(path, root)) {
        return false;
    }
    auto parts = components(std::string_view(path).substr(root.size()));
    if (parts.size() < 2) {
        return true;
    }
    return parts[1] == "LocalHistory";
}

// ---- The other allow-list tests ----

bool isWhitelistedApplicationSupportCachePath(const std::string& path, const std::string& home) {
    const std::string root = home + "/Library/Application Support/";
    if (!beginsWith(path, root)) {
        return false;
    }
    auto parts = components(std::string_view(path).substr(root.size()));
    if (parts.size() < 2) {
        return false;
    }
    const std::string appRoot = root + parts.front();
    std::vector<std::string> rest(parts.begin() + 1, parts.end());
    return CacheDiscoveryPaths::isApplicationSupportCachePath(rest, appRoot);
}

bool isWhitelistedChromiumUserDataCachePath(const std::string& path, const std::string& home) {
    for (const auto& root : chromiumUserDataRoots(home)) {
        if (!isInside(path, root)) {
            continue;
        }
        auto parts = components(std::string_view(path).substr(root.size()));
        if (parts.empty()) {
            continue;
        }
        if (CacheDiscoveryPaths::isChromiumUserDataCachePath({parts[0]}, root)) {
            return true;
        }
        if (parts.size() >= 2 &&
            CacheDiscoveryPaths::isChromiumUserDataCachePath({parts[0], parts[1]}, root)) {
            return true;
        }
    }
    return false;
}

bool isWhitelistedContainerCachePath(const std::string& path, const std::string& home) {
    const std::string root = home + "/Library/Containers/";
    if (!beginsWith(path, root) || path.find("/Data/Library/Caches") == std::string::npos) {
        return false;
    }
    auto parts = components(std::string_view(path).substr(root.size()));
    if (parts.size() < 4 || parts[1] != "Data" || parts[2] != "Library" || parts[3] != "Caches") {
        return false;
    }
    return !isProtectedContainerBundleID(parts[0]);
}

bool isWhitelistedTelegramMediaCachePath(const std::string& path, const std::string& home) {
    auto parts = telegramGroupContainerRelativeParts(path, home);
    return parts && telegramMediaSuffixStart(*parts).has_value();
}

bool isMacOSInstallerAppName(const std::string& name) {
    return beginsWith(name, "Install macOS ") && endsWith(name, ".app");
}

bool isWhitelistedMacOSInstallerPath(const std::string& path) {
    const std::string root = "/Applications/";
    if (!beginsWith(path, root)) {
        return false;
    }
    auto parts = components(std::string_view(path).substr(root.size()));
    if (parts.empty() || !isMacOSInstallerAppName(parts.front())) {
        return false;
    }
    return isMacOSInstallerBundle(root + parts.front());
}

bool isMacOSInstallerBundle(const std::string& bundlePath) {
    // The bundle is named by its macOS path; where it really is comes from the locations table.
    std::string base = Locations::resolve(bundlePath);
    if (!endsWith(base, "/")) {
        base += "/";
    }
    auto text = AtomicFile::read(base + "Contents/Info.plist");
    if (!text || text->empty()) {
        return false;
    }
    plist_t root = nullptr;
    plist_from_memory(text->data(), static_cast<uint32_t>(text->size()), &root);
    if (root == nullptr) {
        return false;
    }
    bool result = false;
    if (plist_get_node_type(root) == PLIST_DICT) {
        plist_t node = plist_dict_get_item(root, "CFBundleIdentifier");
        if (node != nullptr && plist_get_node_type(node) == PLIST_STRING) {
            char* value = nullptr;
            plist_get_string_val(node, &value);
            if (value != nullptr) {
                result = beginsWith(value, "com.apple.InstallAssistant");
                std::free(value);
            }
        }
    }
    plist_free(root);
    return result;
}

bool isWhitelistedMacOSInstallLeftoverPath(const std::string& path) {
    return links::isMacOSInstallLeftoverEntry(path);
}

bool isWhitelistedOldCLIVersionPath(const std::string& path, const std::string& home) {
    return cliVersion(path, home).has_value();
}

bool isWhitelistedClangModuleCachePath(const std::string& path,
                                       const std::vector<std::string>& cachePaths) {
    return std::any_of(cachePaths.begin(), cachePaths.end(),
                       [&](const std::string& root) { return isSameOrInside(path, root); });
}

std::optional<std::string> darwinUserCacheDirectory() {
    // The per-user cache folder of macOS's configuration strings. Linux has no
    // such name, so the query fails and no clang module cache is admitted.
#ifdef _CS_DARWIN_USER_CACHE_DIR
    std::size_t length = ::confstr(_CS_DARWIN_USER_CACHE_DIR, nullptr, 0);
    if (length == 0) {
        return std::nullopt;
    }
    std::string buffer(length, '\0');
    if (::confstr(_CS_DARWIN_USER_CACHE_DIR, buffer.data(), length) == 0) {
        return std::nullopt;
    }
    buffer.resize(std::strlen(buffer.c_str()));
    if (!beginsWith(buffer, "/var/folders/") && !beginsWith(buffer, "/private/var/folders/")) {
        return std::nullopt;
    }
    return buffer;
#else
    return std::nullopt;
#endif
}

std::vector<std::string> bothVarSpellings(const std::string& path) {
    if (beginsWith(path, "/private/var/")) {
        return {path, path.substr(8)};
    }
    if (beginsWith(path, "/var/")) {
        return {path, "/private" + path};
    }
    return {path};
}

bool isWhitelistedUnfinishedDownloadPath(const std::string& path, const std::string& home) {
    const std::string root = home + "/Downloads/";
    if (!beginsWith(path, root)) {
        return false;
    }
    auto parts = components(std::string_view(path).substr(root.size()));
    if (parts.empty()) {
        return false;
    }
    const std::string& name = parts.front();
    const std::string ext = asciiLowercased(pathExtension(name));
    if (ext.empty() || kUnfinishedDownloadExtensions.count(ext) == 0 ||
        name.size() <= ext.size() + 1) {
        return false;
    }
    return parts.size() == 1 || kUnfinishedDownloadFolderExtensions.count(ext) > 0;
}

bool isWhitelistedGemDownloadCachePath(const std::string& path, const std::string& home) {
    const std::string root = home + "/.gem/ruby/";
    if (!beginsWith(path, root)) {
        return false;
    }
    auto parts = components(std::string_view(path).substr(root.size()));
    return parts.size() >= 2 && !parts[0].empty() && parts[1] == "cache";
}

bool isWhitelistedEditorWorkspaceStorageEntry(const std::string& path, const std::string& home) {
    return EditorWorkspaceStoragePolicy::isEntryPath(path, home);
}

bool isWhitelistedCursorAgentLeftoverPath(const std::string& path, const std::string& home) {
    return CursorAgentLeftoverScanPolicy::isWhitelistedPath(path, home);
}

bool isWhitelistedProjectArtifactPath(const std::string& path, const std::string& home) {
    if (!isSameOrInside(path, home)) {
        return false;
    }
    for (const auto& rule : links::projectArtifactRules(lastComponent(path))) {
        if (!endsWith(path, "/" + rule.folder)) {
            continue;
        }
        const auto depth = components(rule.folder).size();
        std::string root = path;
        for (std::size_t i = 0; i < depth; ++i) {
            auto slash = root.rfind('/');
            root = slash == 0 ? "/" : root.substr(0, slash);
        }
        // A project root must lie strictly inside the home folder: one stray
        // marker file in the home folder must not admit ~/build or ~/bin.
        if (!isInside(root, home)) {
            continue;
        }
        if (rule.matchesRoot(root) && !rule.refusesArtifact(path)) {
            return true;
        }
    }
    return false;
}

namespace links {

const std::vector<ProjectArtifactRule>& projectArtifactRules(const std::string& folderName) {
    static const std::vector<ProjectArtifactRule> none;
    const auto& byName = ProjectArtifactCatalog::rulesByFolderName();
    auto it = byName.find(folderName);
    return it == byName.end() ? none : it->second;
}

}  // namespace links

}  // namespace vorlo::DeletionSafetyPolicy
