// The global developer cache catalogue: the fixed places where developer
// tools keep large caches in the home folder, the finders for the few that
// must be discovered on disk, and the set of paths the catalogue claims so
// the general cache scan does not offer them a second time.

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/Developer/DevScanner.hpp"
#include "core/Safety/DeletionSafetyPolicy.hpp"
#include "core/Safety/ProtectedLocations.hpp"
#include "core/Utilities/DirectoryListing.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo {

namespace fs = std::filesystem;

namespace {

// One catalogue row before the home folder is known: its paths are relative to home and become
// absolute in globalCacheDefinitions. An empty list marks a row that is filled by a finder, chosen
// there by the row's label.
struct FixedRow {
    const char* label;
    std::vector<const char*> paths;
};

// Rows 1 to 59 in catalogue order; rows whose paths are found on disk or
// given by the system hold no fixed paths and are filled in below.
const std::vector<FixedRow>& fixedRows() {
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid. The labels work as keys: if one of the four rows without paths is renamed here
    // but not in globalCacheDefinitions, it falls into the branch for fixed paths and ends up
    // empty.
    static const std::vector<FixedRow> rows = {
        {"Xcode Derived Data", {"Library/Developer/Xcode/DerivedData"}},
        {"Xcode Archives", {"Library/Developer/Xcode/Archives"}},
        {"Xcode Device Support",
         {"Library/Developer/Xcode/iOS DeviceSupport",
          "Library/Developer/Xcode/watchOS DeviceSupport",
          "Library/Developer/Xcode/tvOS DeviceSupport",
          "Library/Developer/Xcode/visionOS DeviceSupport",
          "Library/Developer/Xcode/xrOS DeviceSupport"}},
        {"Simulator Caches", {"Library/Developer/CoreSimulator/Caches"}},
        {"Xcode Test Devices", {"Library/Developer/XCTestDevices"}},
        {"Xcode Caches", {"Library/Caches/com.apple.dt.Xcode"}},
        {"Xcode Documentation Cache", {"Library/Developer/Xcode/DocumentationCache"}},
        {"CocoaPods", {".cocoapods/repos"}},
        {"Homebrew Cache", {"Library/Caches/Homebrew"}},
        {"npm Cache", {".npm/_cacache"}},
        {"npm npx Cache", {".npm/_npx"}},
        {"npm Logs", {".npm/_logs"}},
        {"Corepack Cache", {".cache/node/corepack"}},
        {"pnpm Store", {".pnpm-store", "Library/pnpm/store"}},
        {"Yarn Cache", {"Library/Caches/Yarn", ".yarn/berry/cache"}},
        {"Dart Pub Cache", {".pub-cache/hosted", ".pub-cache/git"}},
        {"pre-commit Environments", {".cache/pre-commit"}},
        {"Prisma Engines", {".cache/prisma"}},
        {"Expo Cache",
         {".expo/android-apk-cache", ".expo/ios-simulator-app-cache", ".expo/native-modules-cache",
          ".expo/schema-cache", ".expo/template-cache", ".expo/versions-cache", ".expo/expo-go"}},
        {"pyenv and rbenv Downloads", {".pyenv/cache", ".rbenv/cache"}},
        {"Oh My Zsh Cache", {".oh-my-zsh/cache"}},
        {"opam Download Cache", {".opam/download-cache"}},
        {"Puppeteer Browsers", {".cache/puppeteer"}},
        {"Dart Analysis Cache", {".dartServer/.analysis-driver"}},
        {"Hermes Agent Cache", {".hermes/cache"}},
        {"Conda Package Cache",
         {".conda/pkgs", "anaconda3/pkgs", "miniconda3/pkgs", "miniforge3/pkgs", "mambaforge/pkgs",
          "opt/anaconda3/pkgs", "opt/miniconda3/pkgs"}},
        {"Gradle Cache", {".gradle/caches", ".gradle/wrapper/dists"}},
        {"Gradle Logs and Temp Files", {}},  // gradleLeftoverPaths
        {"nvm Download Cache", {".nvm/.cache"}},
        {"giget Template Cache", {".cache/giget"}},
        {"Firebase Emulators", {".cache/firebase/emulators"}},
        {"Clang Module Cache", {}},  // clangModuleCachePaths
        {"Hex Package Cache", {".hex/packages"}},
        {"Rebar3 Cache", {".cache/rebar3"}},
        {"NuGet Packages", {".nuget/packages"}},
        {"Deno Cache", {"Library/Caches/deno"}},
        {"Bun Cache", {".bun/install/cache"}},
        {"Cabal Packages", {".cabal/packages"}},
        {"Stack Cache", {".stack/pantry", ".stack/snapshots"}},
        {"Bazel Cache", {".cache/bazel"}},
        {"Swift Package Cache", {"Library/Caches/org.swift.swiftpm", ".swiftpm/cache"}},
        {"Android Build Cache", {".android/cache", ".android/build-cache"}},
        {"Docker Desktop", {"Library/Containers/com.docker.docker"}},
        {"VS Code Cache",
         {"Library/Application Support/Code/Cache", "Library/Application Support/Code/CachedData",
          "Library/Application Support/Code/CachedExtensionVSIXs"}},
        {"Cursor Cache",
         {"Library/Application Support/Cursor/Cache",
          "Library/Application Support/Cursor/CachedData"}},
        {"JetBrains Cache", {}},  // jetBrainsCachePaths
        {"Zed Cache", {"Library/Caches/Zed"}},
        {"Go Module Cache", {"go/pkg/mod/cache", "Library/Caches/go-build", ".cache/go-build"}},
        {"Maven Cache", {".m2/repository"}},
        {"SBT Cache", {".ivy2/cache"}},
        {"Ruby Gems", {}},  // gemDownloadCachePaths
        {"Bundler Cache", {".bundle/cache"}},
        {"Composer Cache", {".composer/cache"}},
        {"Cargo Registry", {".cargo/registry", ".cargo/git"}},
        {"Terraform Cache", {".terraform.d/plugin-cache"}},
        {"GitHub Actions Cache", {".cache/act"}},
        {"Vagrant Cache", {".vagrant.d/boxes", ".vagrant.d/tmp"}},
        {"Zsh Cache", {".zsh_sessions", ".zcompdump"}},
        {"Electron App Caches",
         {"Library/Application Support/Slack/Cache", "Library/Application Support/Slack/Code Cache",
          "Library/Application Support/discord/Cache",
          "Library/Application Support/discord/Code Cache",
          "Library/Application Support/Notion/Cache", "Library/Application Support/Figma/Cache"}},
    };
    return rows;
}

// With home "/Users/ann" and relative ".gradle" this gives "/Users/ann/.gradle". Standardizing
// matters because claimed paths are later compared as exact texts.
std::string joined(const std::string& home, const std::string& relative) {
    return PathContainment::standardized(home + "/" + relative);
}

// A finder looks into a folder only when it is readable without Full Disk
// Access, whatever the scan's own access.
bool readableWithoutFullDiskAccess(const std::string& path, const std::string& home) {
    return ProtectedLocations::isReadable(path, ScanAccess::limited, home);
}

// Names of a folder's visible entries, sorted; empty when it cannot be listed.
std::vector<std::string> visibleNames(const std::string& folder) {
    // A folder that cannot be listed and one that is empty look the same to callers: both give no
    // names. Dropping dot names keeps entries such as ".DS_Store" from becoming paths to offer.
    std::vector<std::string> names;
    if (const auto all = directoryEntryNames(folder)) {
        for (const auto& name : *all) {
            if (!name.empty() && name.front() != '.') {
                names.push_back(name);
            }
        }
    }
    return names;
}

}  // namespace

// Works in two steps: it gathers candidates by location, then keeps those that the deletion policy
// accepts as Gradle leftovers. The policy alone decides, so a change to what counts as a leftover
// belongs there and not in this listing.
std::vector<std::string> DevScanner::gradleLeftoverPaths(const std::string& home) {
    const std::string homePath = PathContainment::standardized(home);
    const std::string gradleRoot = joined(homePath, ".gradle");
    if (!readableWithoutFullDiskAccess(gradleRoot, homePath)) {
        return {};
    }
    const std::string daemon = gradleRoot + "/daemon";
    std::vector<std::string> candidates;
    // Checked apart from the Gradle root: when only the daemon folder is closed to the scan, the
    // temporary folder below is still considered.
    if (readableWithoutFullDiskAccess(daemon, homePath)) {
        for (const auto& name : visibleNames(daemon)) {
            candidates.push_back(daemon + "/" + name);
        }
    }
    // Lies beside the daemon folder, not in it, so the listing above cannot yield it. Whether it
    // qualifies is left to the policy check below.
    candidates.push_back(gradleRoot + "/.tmp");
    std::vector<std::string> result;
    for (const auto& candidate : candidates) {
        if (DeletionSafetyPolicy::gradleLeftover(candidate, homePath)) {
            result.push_back(candidate);
        }
    }
    return result;
}

// Goes two levels down and offers the entries inside each product folder, never the product folder
// itself. For a product folder "IdeaIC2024.1" holding "caches", "index" and "LocalHistory", the
// result has the paths of "caches" and "index" only.
std::vector<std::string> DevScanner::jetBrainsCachePaths(const std::string& home) {
    const std::string homePath = PathContainment::standardized(home);
    const std::string root = joined(homePath, "Library/Caches/JetBrains");
    std::vector<std::string> result;
    if (!readableWithoutFullDiskAccess(root, homePath)) {
        return result;
    }
    for (const auto& product : visibleNames(root)) {
        const std::string productPath = root + "/" + product;
        // Plain files lying directly in the JetBrains folder are no products and have nothing to
        // list.
        if (!targetIsFolder(productPath)) {
            continue;
        }
        for (const auto& name : visibleNames(productPath)) {
            // JetBrains editors keep their own record of file changes here, which cannot be
            // downloaded or rebuilt like a cache. The comparison is exact, including upper and
            // lower case.
            if (name != "LocalHistory") {
                result.push_back(productPath + "/" + name);
            }
        }
    }
    return result;
}

// The specs folder is returned in any case, even when the Ruby folder cannot be read. Paths are
// built without checking that they exist; scanGlobalCachePlaceholders drops the missing ones.
std::vector<std::string> DevScanner::gemDownloadCachePaths(const std::string& home) {
    const std::string homePath = PathContainment::standardized(home);
    std::vector<std::string> result = {joined(homePath, ".gem/specs")};
    const std::string rubyRoot = joined(homePath, ".gem/ruby");
    if (!readableWithoutFullDiskAccess(rubyRoot, homePath)) {
        return result;
    }
    for (const auto& version : visibleNames(rubyRoot)) {
        // Only the download cache of a version is offered, not the version folder around it:
        // "3.2.0" gives ".gem/ruby/3.2.0/cache" below home, which leaves its sibling folders out
        // of the row.
        result.push_back(rubyRoot + "/" + version + "/cache");
    }
    return result;
}

std::vector<std::string> DevScanner::clangModuleCachePaths() {
    const auto base = DeletionSafetyPolicy::darwinUserCacheDirectory();
    if (!base) {
        return {};
    }
    std::string folder = *base;
    // Without the separator, a base ending in "/C" would turn into "/Cclang/ModuleCache".
    if (!PathText::endsWith(folder, "/")) {
        folder += "/";
    }
    // On macOS "/var" is a link to "/private/var", so the same folder can turn up under two texts.
    // Claimed paths are matched as exact texts, so both are needed for either one to be
    // recognized.
    return DeletionSafetyPolicy::bothVarSpellings(
        PathContainment::standardized(folder + "clang/ModuleCache"));
}

// Gives one row per known store, with an empty path list when there is no finder or it finds
// nothing. The finder is always called with limited access, so these rows do not vary with the
// access of the scan that asks.
std::vector<ToolDefinition> DevScanner::chromiumUserDataCacheDefinitions(
    const std::string& home, const ChromiumUserDataCacheFinder& finder) {
    const std::string homePath = PathContainment::standardized(home);
    std::vector<ToolDefinition> rows;
    for (const auto& store : DeletionSafetyPolicy::chromiumUserDataStores()) {
        rows.push_back(
            {store.label, finder ? finder(joined(homePath, store.relative), ScanAccess::limited)
                                 : std::vector<std::string>{}});
    }
    return rows;
}

std::vector<ToolDefinition> DevScanner::globalCacheDefinitions(
    const ChromiumUserDataCacheFinder& chromiumFinder) {
    const std::string home = PathContainment::standardized(StandardFolders::home());
    std::vector<ToolDefinition> rows;
    rows.reserve(fixedRows().size() + 1);
    for (const auto& fixed : fixedRows()) {
        ToolDefinition row{fixed.label, {}};
        // Copied into a std::string so that the tests below compare text; two const char pointers
        // would be compared by address.
        const std::string label = fixed.label;
        if (label == "Gradle Logs and Temp Files") {
            row.paths = gradleLeftoverPaths(home);
        } else if (label == "Clang Module Cache") {
            row.paths = clangModuleCachePaths();
        } else if (label == "JetBrains Cache") {
            row.paths = jetBrainsCachePaths(home);
        } else if (label == "Ruby Gems") {
            row.paths = gemDownloadCachePaths(home);
        } else {
            // No check for existence here, so the catalogue lists a tool's places even on a
            // machine without that tool. That also lets claimedGlobalCachePaths claim them.
            for (const char* relative : fixed.paths) {
                row.paths.push_back(joined(home, relative));
            }
        }
        rows.push_back(std::move(row));
    }
    // Appended after the fixed rows, so the order of the table above is also the order of the
    // result.
    for (auto& row : chromiumUserDataCacheDefinitions(home, chromiumFinder)) {
        rows.push_back(std::move(row));
    }
    return rows;
}

// Folders claimed as a whole, in addition to the paths of the rows. The JetBrains row lists only
// entries two levels down, and claims match exact paths, so without its root here the general
// cache scan could offer the entire folder, LocalHistory included. The two Playwright folders have
// no row in the fixed table.
std::vector<std::string> DevScanner::claimedRoots(const std::string& home) {
    const std::string homePath = PathContainment::standardized(home);
    return {joined(homePath, "Library/Caches/JetBrains"),
            joined(homePath, "Library/Caches/ms-playwright"),
            joined(homePath, ".cache/ms-playwright")};
}

// Runs the full catalogue, disk finders included, so the result reflects the disk at the time of
// the call. Callers should pass the same finder as the developer scan; without one, the Chromium
// caches are not claimed. Look-ups need standardized paths, since that is the form stored here,
// and a path below a claimed one is not itself in the set.
std::set<std::string> DevScanner::claimedGlobalCachePaths(
    const ChromiumUserDataCacheFinder& chromiumFinder) {
    const std::string home = StandardFolders::home();
    std::set<std::string> claimed;
    for (const auto& row : globalCacheDefinitions(chromiumFinder)) {
        for (const auto& path : row.paths) {
            claimed.insert(PathContainment::standardized(path));
        }
    }
    for (const auto& root : claimedRoots(home)) {
        claimed.insert(PathContainment::standardized(root));
    }
    return claimed;
}

namespace {

// Unreadable is kept apart from none so that a walk cut short is not taken as proof that there are
// no archives.
enum class ArchiveSearch { found, none, unreadable };

// Walks the folder (hidden items skipped, links not entered) until the first
// visible folder whose name ends in ".xcarchive". A folder it cannot read,
// the top one or any below, leaves the answer open.
ArchiveSearch searchArchives(const std::string& folder) {
    std::error_code error;
    const auto status = fs::status(folder, error);
    // A missing folder may be reported through the error code too. It is let through here and
    // answered as none just below, while other errors leave the question open.
    if (error && error != std::errc::no_such_file_or_directory) {
        return ArchiveSearch::unreadable;
    }
    if (!fs::exists(status)) {
        return ArchiveSearch::none;
    }
    // With the default options, links to folders are not followed and a folder without read
    // permission is an error instead of being skipped. An existing path that is no folder fails
    // here as well and counts as unreadable.
    fs::recursive_directory_iterator it(folder, error);
    if (error) {
        return ArchiveSearch::unreadable;
    }
    for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error) {
            return ArchiveSearch::unreadable;
        }
        const std::string name = it->path().filename().string();
        if (!name.empty() && name.front() == '.') {
            // Has to be called before the loop's increment, which would otherwise step into the
            // hidden folder. An archive at ".old/App.xcarchive" is therefore not found.
            it.disable_recursion_pending();
            continue;
        }
        std::error_code statusError;
        // This follows links, so a link named "App.xcarchive" that leads to a folder counts as an
        // archive although the walk would not enter it. The separate error variable keeps a broken
        // link from being taken for a failed walk.
        const bool directory = fs::is_directory(it->path(), statusError);
        if (PathText::endsWith(name, ".xcarchive") && directory) {
            return ArchiveSearch::found;
        }
    }
    // A failed increment sets the iterator to the end, which leaves the loop without running its
    // body again. This check is what tells such a broken-off walk from a complete one.
    if (error) {
        return ArchiveSearch::unreadable;
    }
    return ArchiveSearch::none;
}

}  // namespace

// Anything but a complete walk without a match gives true, so doubt counts as an archive being
// there. A folder that does not exist gives false.
bool DevScanner::folderContainsXCArchive(const std::string& folder) {
    return searchArchives(folder) != ArchiveSearch::none;
}

}  // namespace vorlo
