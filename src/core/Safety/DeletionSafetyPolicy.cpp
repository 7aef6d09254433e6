/*
 * Builds the ordered rule list that a DeletionGate walks to decide on a path, together with the
 * tables and path tests behind those rules. Each rule takes a standardized path and a home folder
 * and answers protected, allowed or nothing, where nothing leaves the path to the rules after it.
 * Order carries meaning: protections that must beat an allow-list stand before it, and broad
 * protections stand after the narrow allow-lists they would otherwise swallow. The home path, its
 * allow-list prefixes and the clang cache paths are computed once, on first use, and shared by the
 * tests until resetForTesting replaces them.
 */
#include "core/Safety/DeletionSafetyPolicy.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_set>

#include "core/Helper/MacOSInstallLeftovers.hpp"
#include "core/Safety/DeletionGate.hpp"
#include "core/Safety/DeletionSafetyRules.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/ProcessCaches.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/PropertyList/PropertyList.hpp"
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

// Compared exactly, case included, with the first folder name below ~/Library/Caches. These
// folders lie inside an allow-listed folder, so the entries are what keeps them out of a cleanup.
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

// Entries must be lower case, because hasProtectedCacheFolderPrefix lowers the name before it
// compares. A trailing dot limits an entry to names that continue after the dot; an entry without
// one also covers longer words.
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

// Looked for anywhere in the lowered folder name, so entries must be lower case. Short fragments
// catch a lot: "account" alone claims every cache folder with that word in its name.
const std::vector<std::string> kProtectedSystemCacheFolderFragments = {
    "account",        "icloud",        "itunescloud",     "appleid",   "authkit",
    "authentication", "authorization", "identityservice", "keychain",  "passkit",
    "screentime",     "1password",     "agilebits",       "bitwarden", "lastpass",
    "dashlane",       "keepass",       "authy",           "yubico",    "inputmethod",
};

// Whole identifiers, matched exactly. As prefixes they would also claim longer identifiers that
// merely start the same way.
const std::unordered_set<std::string> kProtectedContainerBundleIDs = {
    "com.apple.Safari", "com.apple.Home", "com.apple.homed", "com.apple.HomeKit"};

// Compared with the identifier as written, without lowering it, so the capitals here matter.
const std::vector<std::string> kProtectedContainerBundleIDPrefixes = {
    "com.apple.Passwords",  "com.apple.AuthKit", "com.apple.AppleAccount",
    "com.apple.Accounts",   "com.apple.PassKit", "com.apple.Internet-Accounts",
    "com.apple.ScreenTime", "com.1password",     "com.agilebits",
    "com.bitwarden",        "com.lastpass",      "com.dashlane",
    "org.keepassxc",        "com.authy",         "com.yubico",
};

const std::unordered_set<std::string> kProtectedLogFolderNames = {
    "DiagnosticReportsForNewHardware"};

// Matched against the last component of a path, so a folder is admitted by its own name and not by
// the name of a folder above it. The same set is handed out through whitelistedFolderNames.
const std::unordered_set<std::string> kWhitelistedFolderNames = {
    "node_modules", "venv",   "target",        "Pods",       ".gradle", "DerivedData",
    "build",        "dist",   "out",           ".next",      ".nuxt",   ".cache",
    "__pycache__",  ".turbo", ".parcel-cache", ".dart_tool", ".venv",
};

// Written without the dot and in lower case, since the extension is lowered before the lookup.
const std::unordered_set<std::string> kUnfinishedDownloadExtensions = {"crdownload", "part",
                                                                       "download", "prlupd-part"};
// The extensions whose item may be a folder; for these, paths inside the item are admitted as
// well. Each entry must also be in kUnfinishedDownloadExtensions, which is checked first.
const std::unordered_set<std::string> kUnfinishedDownloadFolderExtensions = {"download"};

// Each entry is appended to the home folder, so it must start with a slash; "/opt/anaconda3/pkgs"
// therefore means ~/opt/anaconda3/pkgs and not the system's /opt. An entry admits the folder
// itself and everything in it, unless one of the protecting rules placed earlier claims the path.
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

// Process-wide state, created on first use.
struct State {
    // Guards the filling of the three fields below; after that they are read without a lock.
    std::once_flag once;
    std::string home;
    std::vector<std::string> whitelistedPrefixes;
    std::vector<std::string> clangModuleCachePaths;
};

// The state sits behind a pointer because a once_flag can be neither reset nor assigned: starting
// afresh means making a new State. The local static also makes this usable while other files'
// static objects are still being constructed.
std::unique_ptr<State>& stateHolder() {
    static std::unique_ptr<State> holder = std::make_unique<State>();
    return holder;
}

// The first caller fills the state and concurrent callers wait for it. If the filling throws, the
// flag stays unset and the next call tries again.
State& initialized() {
    State* state = stateHolder().get();
    std::call_once(state->once, [state] {
        // The home must be standardized before the prefixes are built from it, because the tests
        // compare it as text with standardized paths.
        state->home = PathContainment::standardized(StandardFolders::home());
        state->whitelistedPrefixes = whitelistedAbsolutePrefixes(state->home);
        if (auto dir = darwinUserCacheDirectory()) {
            std::string base = *dir;
            if (!endsWith(base, "/")) {
                base += "/";
            }
            // Both spellings are kept because a path to the same cache may arrive starting with
            // /var or with /private/var. Without a Darwin cache directory the list stays empty and
            // admits nothing.
            state->clangModuleCachePaths =
                bothVarSpellings(PathContainment::standardized(base + "clang/ModuleCache"));
        }
    });
    return *state;
}

using Answer = std::optional<DeletionSafetyDecision>;

// A test that does not match gives no answer, which differs from notAllowListed: the later rules
// still get their turn.
Answer when(bool matched, DeletionSafetyDecision decision) {
    return matched ? Answer(decision) : std::nullopt;
}

// The closure owns the test, so the rule does not depend on the FeatureRules it was built from. An
// empty test can be wrapped, but must not be called.
Rule protecting(std::string name, PathTest test) {
    return {std::move(name),
            [test = std::move(test)](const std::string& path, const std::string& home) {
                return when(test(path, home), DeletionSafetyDecision::protected_);
            }};
}

Rule admitting(std::string name, PathTest test) {
    return {std::move(name),
            [test = std::move(test)](const std::string& path, const std::string& home) {
                return when(test(path, home), DeletionSafetyDecision::allowed);
            }};
}

// Admitted unless the place the path leads to through linked folders above it
// is protected.
Rule admittingWhereItLeads(std::string name, PathTest test, const DeletionGate& gate) {
    // The gate is held by reference, so the rule must not outlive it.
    return {std::move(name),
            [test = std::move(test), &gate](const std::string& path,
                                            const std::string& home) -> Answer {
                // The name test runs first, so that links are looked into only for paths the rule
                // would admit.
                if (!test(path, home)) {
                    return std::nullopt;
                }
                // Suppose ~/work is a link into a protected folder: ~/work/build then has a
                // matching name, yet removing it would remove something from the protected place.
                // Such a path is answered as protected rather than left to the later rules.
                return gate.leadsIntoProtected(path, home) ? DeletionSafetyDecision::protected_
                                                           : DeletionSafetyDecision::allowed;
            }};
}

// Splits a path below Application Support into the application's folder and the parts under it,
// and leaves the judgement to the feature's test. For ~/Library/Application Support/Foo/Cache/x
// the test gets the parts Cache and x, with the Foo folder as root.
bool applicationSupportCacheAdmits(const FolderTest& test, const std::string& path,
                                   const std::string& home) {
    const std::string root = home + "/Library/Application Support/";
    // An unset test admits nothing here instead of throwing when called.
    if (!test || !beginsWith(path, root)) {
        return false;
    }
    auto parts = components(std::string_view(path).substr(root.size()));
    // With a single part the path is the application's own folder, which holds its data as well as
    // its caches, so it is not put to the test.
    if (parts.size() < 2) {
        return false;
    }
    const std::string appRoot = root + parts.front();
    std::vector<std::string> rest(parts.begin() + 1, parts.end());
    return test(rest, appRoot);
}

// Puts the first one or two folder levels below a browser profile root to the feature's test. For
// <root>/Default/Cache/f it asks about Default, then about Default and Cache. Deeper parts are not
// passed on, so a match admits everything under the matched folder.
bool chromiumUserDataCacheAdmits(const FolderTest& test, const std::string& path,
                                 const std::string& home) {
    if (!test) {
        return false;
    }
    for (const auto& root : chromiumUserDataRoots(home)) {
        if (!isInside(path, root)) {
            continue;
        }
        auto parts = components(std::string_view(path).substr(root.size()));
        if (parts.empty()) {
            continue;
        }
        if (test(std::vector<std::string>{parts[0]}, root)) {
            return true;
        }
        // A miss at both levels does not end the search; the remaining roots are still tried.
        if (parts.size() >= 2 && test(std::vector<std::string>{parts[0], parts[1]}, root)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The decision, step by step, in its order. Each feature step asks the
// given answer of the area that owns it.
std::vector<Rule> ruleList(const FeatureRules& f, const DeletionGate& gate) {
    using D = DeletionSafetyDecision;
    // The first protections must stay ahead of the allow-lists: "allow-listed folders" covers all
    // of ~/Library/Caches, ~/Library/Logs and more, so a protected cache or log folder has to be
    // claimed before it. When adding a rule, choose its place with the same care as its test.
    return {
        protecting("home and above",
                   [](const std::string& path, const std::string& home) {
                       // The second half asks whether home lies inside the path, which claims the
                       // folders above it: for the home /Users/me that is /Users.
                       return path == home || isInside(home, path);
                   }),
        protecting("protected system caches",
                   [](const std::string& path, const std::string&) {
                       return isProtectedSystemCache(path);
                   }),
        protecting("protected app containers",
                   [](const std::string& path, const std::string&) {
                       return isProtectedAppContainer(path);
                   }),
        protecting(
            "protected log folders",
            [](const std::string& path, const std::string&) { return isProtectedLogFolder(path); }),
        protecting("JetBrains settings",
                   [](const std::string& path, const std::string& home) {
                       // Claims the whole settings tree, so the application support test further
                       // down does not get to judge anything in it.
                       return isSameOrInside(path, home + "/Library/Application Support/JetBrains");
                   }),
        protecting("JetBrains caches", isProtectedJetBrainsCachePath),
        protecting("AI model stores", f.isAIModelStore),
        {"allow-listed folders",
         [](const std::string& path, const std::string& home) {
             // The prefixes built once serve the process's own home; for a different home they are
             // built anew on each call.
             const auto& prefixes = initialized().whitelistedPrefixes;
             for (const auto& prefix :
                  home == initialized().home ? prefixes : whitelistedAbsolutePrefixes(home)) {
                 if (isSameOrInside(path, prefix)) {
                     return Answer(D::allowed);
                 }
             }
             return Answer();
         }},
        admitting(
            "application support caches",
            [test = f.isApplicationSupportCache](const std::string& path, const std::string& home) {
                return applicationSupportCacheAdmits(test, path, home);
            }),
        admitting(
            "Chromium user data caches",
            [test = f.isChromiumUserDataCache](const std::string& path, const std::string& home) {
                return chromiumUserDataCacheAdmits(test, path, home);
            }),
        admitting("container caches", isWhitelistedContainerCachePath),
        admitting("Telegram media caches", isWhitelistedTelegramMediaCachePath),
        admitting("stale browser frameworks",
                  [](const std::string& path, const std::string&) {
                      return isWhitelistedStaleBrowserFrameworkPath(path);
                  }),
        admitting("macOS installers",
                  [](const std::string& path, const std::string&) {
                      return isWhitelistedMacOSInstallerPath(path);
                  }),
        admitting("macOS install leftovers",
                  [](const std::string& path, const std::string&) {
                      return isWhitelistedMacOSInstallLeftoverPath(path);
                  }),
        admitting("old command-line tool versions", isWhitelistedOldCLIVersionPath),
        admitting("old tool versions", f.isOldToolVersion),
        admitting("browser builds", f.isBrowserBuild),
        admitting("Gradle leftovers",
                  [](const std::string& path, const std::string& home) {
                      return gradleLeftover(path, home).has_value();
                  }),
        admitting("clang module cache",
                  [](const std::string& path, const std::string&) {
                      return isWhitelistedClangModuleCachePath(path,
                                                               initialized().clangModuleCachePaths);
                  }),
        admitting("unfinished downloads", isWhitelistedUnfinishedDownloadPath),
        admitting("gem download caches", isWhitelistedGemDownloadCachePath),
        admitting("editor workspace storage", f.isEditorStorageEntry),
        admitting("agent leftovers", f.isAgentLeftover),
        admitting("agent worktrees in home", f.isAgentWorktreeInHome),
        protecting("never-delete folders",
                   [](const std::string& path, const std::string& home) {
                       // Placed after the specific allow-lists on purpose. ~/Movies/CacheClip is
                       // inside ~/Movies, and the clang module cache may be spelled under /var;
                       // each meets its own admitting rule before this one. What this does stop
                       // are the broad name-based rules below.
                       for (const auto& prefix : neverDeletePrefixes(home)) {
                           if (isSameOrInside(path, prefix)) {
                               return true;
                           }
                       }
                       return false;
                   }),
        protecting("never-delete paths",
                   [](const std::string& path, const std::string& home) {
                       // Compares for equality, so only the folder itself is claimed. ~/Documents
                       // is protected, while ~/Documents/app/node_modules goes on to the rules
                       // below.
                       const auto exact = neverDeleteExactPaths(home);
                       return std::find(exact.begin(), exact.end(), path) != exact.end();
                   }),
        // Only inside a folder of the home folder: a bare ~/build holds no
        // project to rebuild it.
        admittingWhereItLeads(
            "rebuildable folder names",
            [](const std::string& path, const std::string& home) {
                // The search starts just past the slash that follows home. With the home /Users/me
                // (9 characters) it starts at index 10: /Users/me/build has no further slash and
                // fails, while /Users/me/app/build has one at index 13 and passes.
                const bool belowAFolderOfHome =
                    isInside(path, home) && path.find('/', home.size() + 1) != std::string::npos;
                return belowAFolderOfHome && kWhitelistedFolderNames.count(lastComponent(path)) > 0;
            },
            gate),
        admittingWhereItLeads("project artefacts", f.isProjectArtifact, gate),
        admitting("agent worktrees in projects", f.isAgentWorktreeInProject),
    };
}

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

// The reference points into the shared state, so it must not be kept across resetForTesting.
const std::string& cachedHomePath() {
    return initialized().home;
}

// Covers the refusal answers too, which ruleList does not use, so a set with the path tests but
// without its live refusals counts as incomplete. A new member of FeatureRules that the gate
// relies on has to be added here.
bool FeatureRules::complete() const {
    return isAIModelStore && isApplicationSupportCache && isChromiumUserDataCache &&
           isOldToolVersion && isBrowserBuild && isEditorStorageEntry && isAgentLeftover &&
           isAgentWorktreeInHome && isProjectArtifact && isAgentWorktreeInProject &&
           projectArtifactRefuses && oldToolVersionRefuses && browserBuildRefuses &&
           looksLikeAgentWorktree;
}

// Builds the real list from empty answers, so the names and their order cannot drift from
// ruleList. This works because the rules are only named and not run, and the empty gate is
// declared first so that it outlives them.
std::vector<std::string> ruleNames() {
    const DeletionGate none;
    std::vector<std::string> names;
    for (const Rule& rule : ruleList(FeatureRules{}, none)) {
        names.push_back(rule.name);
    }
    return names;
}

// Destroys the old state with everything in it, so no other thread may be using the tables or the
// home path meanwhile. The next use reads the home folder again.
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

// Claims these folders with everything in them. The entries without home are the system's own
// folders: "/Library" is not ~/Library, which neverDeleteExactPaths covers only as a folder.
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

// Folders that must survive themselves although parts of their contents may be cleaned, which is
// why they are not among the prefixes.
std::vector<std::string> neverDeleteExactPaths(const std::string& home) {
    return {home + "/Library",   home + "/Library/Application Support",
            home + "/Documents", home + "/Desktop",
            home + "/Downloads", home + "/.gradle",
            home + "/.cache"};
}

// The relative path has no leading slash; chromiumUserDataRoots puts one between it and home.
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
    // The rest still begins with a slash, so this relies on components giving no empty part for
    // it.
    auto parts = components(std::string_view(path).substr(root.size()));
    return !parts.empty() && isProtectedSystemCacheFolderName(parts.front());
}

// Tries the exact name, then the prefixes, then the fragments; the last two ignore ASCII case.
// "com.bitwarden.desktop" is in neither the names nor the prefixes and is caught by the fragment
// "bitwarden".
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

// Shared by the protecting rule for containers and by the container cache allow-list, so an entry
// added to its tables takes effect in both. The cache folder prefixes apply here too, which keeps
// the containers of the listed security tools out of reach.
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
    // For the Logs folder itself there are no parts; the empty name is not in the table, so that
    // folder is not claimed.
    return kProtectedLogFolderNames.count(parts.empty() ? std::string() : parts.front()) > 0;
}

bool isProtectedJetBrainsCachePath(const std::string& path, const std::string& home) {
    const std::string root = home + "/Library/Caches/JetBrains";
    if (!isSameOrInside(path, root)) {
        return false;
    }
    auto parts = components(std::string_view(path).substr(root.size()));
    // ~/Library/Caches/JetBrains and a product folder directly in it are protected as a whole,
    // because removing either would take the LocalHistory folder inside along.
    if (parts.size() < 2) {
        return true;
    }
    // Other folders of a product get no answer here and fall through to the ~/Library/Caches entry
    // of the allow-list, which admits them.
    return parts[1] == "LocalHistory";
}

// ---- The other allow-list tests ----

bool isWhitelistedContainerCachePath(const std::string& path, const std::string& home) {
    const std::string root = home + "/Library/Containers/";
    // The text search is a quick way out; the comparison of parts below decides.
    // <id>/Data/Library/Caches-old contains the text, but its fourth part is "Caches-old" and it
    // is refused.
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
    // Being in the group container is not enough: the parts must also contain the start of a media
    // suffix. The check of parts comes first because the second test dereferences it.
    return parts && telegramMediaSuffixStart(*parts).has_value();
}

// A cheap screen by name, for example "Install macOS Sonoma.app". The name alone admits nothing;
// the bundle's identifier is checked afterwards.
bool isMacOSInstallerAppName(const std::string& name) {
    return beginsWith(name, "Install macOS ") && endsWith(name, ".app");
}

bool isWhitelistedMacOSInstallerPath(const std::string& path) {
    // By its macOS name, or where the applications folder really is on this
    // machine (the bundle is then read there, without resolving it again).
    const std::string realRoot = PathContainment::standardized(Locations::resolve("/Applications"));
    const bool real = isInside(path, realRoot);
    const std::string root = real ? realRoot + "/" : std::string("/Applications/");
    if (!beginsWith(path, root)) {
        return false;
    }
    auto parts = components(std::string_view(path).substr(root.size()));
    if (parts.empty() || !isMacOSInstallerAppName(parts.front())) {
        return false;
    }
    // Only the bundle's own folder is examined, so a path deep inside an installer is admitted on
    // the strength of the bundle around it.
    return real ? isMacOSInstallerBundleAt(root + parts.front())
                : isMacOSInstallerBundle(root + parts.front());
}

bool isMacOSInstallerBundle(const std::string& bundlePath) {
    // The bundle is named by its macOS path; where it really is comes from the locations table.
    return isMacOSInstallerBundleAt(Locations::resolve(bundlePath));
}

bool isMacOSInstallerBundleAt(const std::string& realBundlePath) {
    std::string base = realBundlePath;
    if (!endsWith(base, "/")) {
        base += "/";
    }
    // A missing or unreadable property list, or one without an identifier, gives false, so a
    // folder that merely has the right name is not admitted. The identifier is compared as a
    // prefix, which lets longer identifiers pass.
    const auto info = PropertyList::read(base + "Contents/Info.plist");
    const auto identifier = info ? PropertyList::string(*info, "CFBundleIdentifier") : std::nullopt;
    return identifier && beginsWith(*identifier, "com.apple.InstallAssistant");
}

bool isWhitelistedMacOSInstallLeftoverPath(const std::string& path) {
    return MacOSInstallLeftovers::isEntryPath(path, MacOSInstallLeftovers::root());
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
    // Cuts the string at the terminating null that confstr wrote; otherwise the null would stay in
    // the string and end up in the middle of the module cache path.
    buffer.resize(std::strlen(buffer.c_str()));
    // Only a folder in the usual per-user area is accepted, since the result becomes the root of
    // an allow-list.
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
        // "/private" is 8 characters long, so /private/var/folders/x becomes /var/folders/x.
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
    // The length check demands something before the dot: ".part" has 5 characters against 4 + 1
    // and is refused, "a.part" has 6 and passes.
    if (ext.empty() || kUnfinishedDownloadExtensions.count(ext) == 0 ||
        name.size() <= ext.size() + 1) {
        return false;
    }
    // Judged by the item directly in Downloads. ~/Downloads/x.part is admitted but
    // ~/Downloads/x.part/data is not, whereas ~/Downloads/x.download/data is, because that
    // extension may belong to a folder.
    return parts.size() == 1 || kUnfinishedDownloadFolderExtensions.count(ext) > 0;
}

bool isWhitelistedGemDownloadCachePath(const std::string& path, const std::string& home) {
    const std::string root = home + "/.gem/ruby/";
    if (!beginsWith(path, root)) {
        return false;
    }
    auto parts = components(std::string_view(path).substr(root.size()));
    // The first part is the folder below ruby and the second must be "cache". That folder itself
    // and its other subfolders, which may hold installed gems, are not admitted by this test.
    return parts.size() >= 2 && !parts[0].empty() && parts[1] == "cache";
}

}  // namespace vorlo::DeletionSafetyPolicy

namespace vorlo {
namespace {
// Constructed during static initialization, this gives ProcessCaches a named way to drop the
// state. The callback takes nothing from this object, as it reaches the state through stateHolder.
const ProcessCaches::Registration forgetGateTables("the gate's cached home and tables",
                                                   [] { DeletionSafetyPolicy::resetForTesting(); });
}  // namespace
}  // namespace vorlo
