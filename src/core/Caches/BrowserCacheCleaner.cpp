/*
 * Derives candidate cache folders from a bundle identifier, passes them through one set of checks,
 * and moves to the Trash those that still pass. folders() is the hub: installedBrowsers() calls it
 * to fill each entry, and clean() calls it again to decide which of the entry's paths may be
 * moved. The constant tables feed it, adding Chromium or Gecko candidates to the two paths that
 * every accepted identifier gets. Listing and cleaning share no state besides those tables; they
 * are linked by the entries the caller passes back.
 */
#include "core/Caches/BrowserCacheCleaner.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "core/Caches/CacheDiscoveryPaths.hpp"
#include "core/Scanning/CacheFolderListing.hpp"
#include "core/Utilities/FolderSizing.hpp"
#include "core/Utilities/NumericTextOrder.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/Trash/Trash.hpp"
#include "platform/Workspace/Workspace.hpp"

namespace fs = std::filesystem;

namespace vorlo::BrowserCacheCleaner {
namespace {

using PathText::lastComponent;

// Any reserved example host: the workspace only looks at the scheme.
constexpr const char* httpsProbeURL = "https://example.com";

// Adds a slash only when the base lacks one, so "/" and "Library" give "/Library" rather than
// "//Library". folders() later compares paths as text, where a doubled slash would count as a
// difference.
std::string joinedPath(const std::string& base, const std::string& relative) {
    return base.ends_with("/") ? base + relative : base + "/" + relative;
}

}  // namespace

const std::set<std::string>& browserIDs() {
    static const std::set<std::string> ids = {
        "com.apple.Safari",
        "com.apple.SafariTechnologyPreview",
        "com.google.Chrome",
        "com.google.Chrome.beta",
        "com.google.Chrome.dev",
        "com.google.Chrome.canary",
        "org.chromium.Chromium",
        "com.microsoft.edgemac",
        "com.microsoft.edgemac.Beta",
        "com.microsoft.edgemac.Dev",
        "com.microsoft.edgemac.Canary",
        "com.brave.Browser",
        "com.brave.Browser.beta",
        "com.brave.Browser.nightly",
        "com.vivaldi.Vivaldi",
        "company.thebrowser.Browser",
        "company.thebrowser.dia",
        "com.operasoftware.Opera",
        "com.operasoftware.OperaGX",
        "org.mozilla.firefox",
        "org.mozilla.firefoxdeveloperedition",
        "org.mozilla.nightly",
        "org.mozilla.firefoxbeta",
        "app.zen-browser.zen",
        "io.gitlab.librewolf-community",
        "net.waterfox.waterfox",
        "com.duckduckgo.macos.browser",
        "com.kagi.kagimacOS",
        "com.zoho.Ulaa",
    };
    return ids;
}

const std::map<std::string, std::string>& chromiumRoots() {
    // The values may span several levels, as in "Google/Chrome". Identifiers found neither here
    // nor in geckoCacheRoots(), such as "com.apple.Safari", get just the two paths built from the
    // identifier itself.
    static const std::map<std::string, std::string> roots = {
        {"com.google.Chrome", "Google/Chrome"},
        {"com.google.Chrome.beta", "Google/Chrome Beta"},
        {"com.google.Chrome.dev", "Google/Chrome Dev"},
        {"com.google.Chrome.canary", "Google/Chrome Canary"},
        {"org.chromium.Chromium", "Chromium"},
        {"com.microsoft.edgemac", "Microsoft Edge"},
        {"com.microsoft.edgemac.Beta", "Microsoft Edge Beta"},
        {"com.microsoft.edgemac.Dev", "Microsoft Edge Dev"},
        {"com.microsoft.edgemac.Canary", "Microsoft Edge Canary"},
        {"com.brave.Browser", "BraveSoftware/Brave-Browser"},
        {"com.brave.Browser.beta", "BraveSoftware/Brave-Browser-Beta"},
        {"com.brave.Browser.nightly", "BraveSoftware/Brave-Browser-Nightly"},
        {"com.vivaldi.Vivaldi", "Vivaldi"},
        {"company.thebrowser.Browser", "Arc/User Data"},
        {"company.thebrowser.dia", "Dia/User Data"},
        {"com.operasoftware.Opera", "com.operasoftware.Opera"},
        {"com.operasoftware.OperaGX", "com.operasoftware.OperaGX"},
        {"com.zoho.Ulaa", "Ulaa"},
    };
    return roots;
}

const std::map<std::string, std::string>& geckoCacheRoots() {
    // Four identifiers share the folder "Firefox", so their entries can list the same profile
    // caches. clean() copes with that by remembering the folders it has handled.
    static const std::map<std::string, std::string> roots = {
        {"org.mozilla.firefox", "Firefox"},    {"org.mozilla.firefoxdeveloperedition", "Firefox"},
        {"org.mozilla.nightly", "Firefox"},    {"org.mozilla.firefoxbeta", "Firefox"},
        {"app.zen-browser.zen", "zen"},        {"io.gitlab.librewolf-community", "LibreWolf"},
        {"net.waterfox.waterfox", "Waterfox"},
    };
    return roots;
}

const std::set<std::string>& chromiumCacheFolderNames() {
    // Narrower than the name tables behind chromiumUserDataCacheURLs(): a "CachedData" or
    // "DawnWebGPUCache" folder is found there but dropped by folders().
    static const std::set<std::string> names = {"Cache",     "Code Cache",    "GPUCache",
                                                "DawnCache", "GrShaderCache", "ShaderCache"};
    return names;
}

bool isAcceptedBundleID(const std::string& bundleID) {
    // The empty test must come first, because front() on an empty string is undefined. The cast
    // matters too: std::isalnum is undefined for negative char values.
    if (bundleID.empty() || !std::isalnum(static_cast<unsigned char>(bundleID.front()))) {
        return false;
    }
    return std::all_of(bundleID.begin(), bundleID.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // The limit of 0x80 keeps a locale from letting non-ASCII letters through. "com.a/b" fails
        // here at the slash, while "../x" already fails on its first character.
        return u < 0x80 && (std::isalnum(u) || c == '.' || c == '-');
    });
}

std::vector<std::string> folders(const std::string& bundleID, const std::string& home) {
    if (!isAcceptedBundleID(bundleID)) {
        return {};
    }
    // The home folder is resolved before anything is joined to it. The link check below compares
    // each candidate with its resolved form, so a home reached through a link would otherwise make
    // every candidate fail.
    const std::string resolvedHome = PathContainment::resolved(PathContainment::standardized(home));
    const std::string library = joinedPath(resolvedHome, "Library");
    const std::string caches = joinedPath(library, "Caches");

    std::vector<std::string> candidates;
    candidates.push_back(joinedPath(caches, bundleID));
    candidates.push_back(
        joinedPath(library, "Containers/" + bundleID + "/Data/Library/Caches/" + bundleID));
    if (auto root = chromiumRoots().find(bundleID); root != chromiumRoots().end()) {
        const std::string userData = joinedPath(library, "Application Support/" + root->second);
        for (const auto& cache :
             CacheDiscoveryPaths::chromiumUserDataCacheURLs(userData, ScanAccess::full)) {
            // The finder has already required a marker file in the user-data folder; this second
            // test narrows its result to the names this cleaner accepts.
            if (chromiumCacheFolderNames().contains(lastComponent(cache))) {
                candidates.push_back(cache);
            }
        }
    }
    if (auto root = geckoCacheRoots().find(bundleID); root != geckoCacheRoots().end()) {
        const std::string profiles = joinedPath(caches, root->second + "/Profiles");
        // A failed listing, for example because the browser has no profiles, just adds nothing.
        // Entries are not checked for being folders here, since a "cache2" below a plain file is
        // dropped by the folder test later.
        if (auto entries = CacheFolderListing::list(profiles, /*includeHidden=*/true)) {
            for (const auto& entry : *entries) {
                candidates.push_back(joinedPath(entry.path, "cache2"));
            }
        }
    }

    std::vector<std::string> kept;
    // The trailing slash makes the prefix end at a component boundary: "/Users/me/" does not match
    // "/Users/meg/Library", which "/Users/me" would.
    const std::string homePrefix = resolvedHome.ends_with("/") ? resolvedHome : resolvedHome + "/";
    for (const auto& candidate : candidates) {
        // A candidate as long as the prefix is the home folder itself, which must not be returned.
        if (!candidate.starts_with(homePrefix) || candidate.size() == homePrefix.size()) {
            continue;
        }
        // A link anywhere in the path makes the resolved text differ, so the candidate is dropped
        // rather than followed to its target.
        if (PathContainment::resolved(candidate) != candidate) {
            continue;
        }
        // The candidates are built from names, so many may not exist; this removes those and plain
        // files.
        if (!itemIsFolder(candidate)) {
            continue;
        }
        kept.push_back(candidate);
    }
    return kept;
}

std::vector<BrowserCacheEntry> installedBrowsers() {
    const Workspace& workspace = Workspace::shared();
    const std::string home = StandardFolders::home();

    std::vector<std::string> candidates;
    // Known identifiers are looked up first, then the apps that open https. A known browser can
    // therefore turn up twice, which the index further down resolves.
    for (const auto& id : browserIDs()) {
        for (auto& location : workspace.urlsForApplications(id)) {
            candidates.push_back(std::move(location));
        }
    }
    for (auto& location : workspace.urlsForApplicationsToOpen(httpsProbeURL)) {
        candidates.push_back(std::move(location));
    }

    std::vector<BrowserCacheEntry> entries;
    std::unordered_map<std::string, std::size_t> indexByID;
    for (const auto& location : candidates) {
        const auto info = Workspace::bundleInfo(location);
        if (!info || !info->bundleIdentifier || !isAcceptedBundleID(*info->bundleIdentifier)) {
            continue;
        }
        const std::string& id = *info->bundleIdentifier;
        // Known browsers skip the scheme test. Other apps must declare both schemes, so one that
        // declares just "https" is left out.
        if (!browserIDs().contains(id)) {
            const auto& schemes = info->urlSchemes;
            const bool http = std::find(schemes.begin(), schemes.end(), "http") != schemes.end();
            const bool https = std::find(schemes.begin(), schemes.end(), "https") != schemes.end();
            if (!http || !https) {
                continue;
            }
        }
        BrowserCacheEntry entry;
        entry.id = id;
        entry.name = info->displayName ? *info->displayName
                                       : PathText::deletingExtension(lastComponent(location));
        entry.application = location;
        entry.folders = folders(id, home);
        // A further copy with the same identifier replaces the earlier entry in its slot, so the
        // last location wins and the stored indexes stay valid. The variable id refers into info,
        // not into entry, and so survives the move.
        if (auto found = indexByID.find(id); found != indexByID.end()) {
            entries[found->second] = std::move(entry);
        } else {
            indexByID.emplace(id, entries.size());
            entries.push_back(std::move(entry));
        }
    }
    // The Finder's order of names: letters without regard to case, runs of
    // digits by their numeric value ("Beta 9" before "Beta 10").
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        // Names that compare equal keep the order in which they were found. Sorting makes the
        // positions in indexByID stale, so it must not be used after this point.
        return NumericTextOrder::compare(a.name, b.name, /*ignoringCase=*/true) < 0;
    });
    return entries;
}

CleanResult clean(const std::vector<BrowserCacheEntry>& entries) {
    // The outcome is reduced to a bool, so a failed move is counted but its reason is not
    // reported.
    return clean(entries, [](const std::string& path) {
        return static_cast<bool>(Trash::live().moveToTrash(path));
    });
}

CleanResult clean(const std::vector<BrowserCacheEntry>& entries, const MoveToTrash& moveToTrash) {
    CleanResult result;
    const std::string home = StandardFolders::home();
    std::set<std::string> handled;
    for (const auto& entry : entries) {
        // Derived once per entry, before any of its folders is moved. The paths in the entry come
        // from the caller and may be out of date.
        const auto allowed = folders(entry.id, home);
        for (const auto& folder : entry.folders) {
            // The folder is recorded before the checks, so one that fails under one entry is
            // neither retried nor counted again under another.
            if (!handled.insert(folder).second) {
                continue;
            }
            // The match is on exact text. A folder that has vanished or become a link since the
            // listing is no longer derived and counts as failed.
            if (std::find(allowed.begin(), allowed.end(), folder) == allowed.end()) {
                ++result.failed;
                continue;
            }
            // Measured before the move, because afterwards the folder is no longer at this path.
            const auto size = FolderSizing::directoryByteSizeIfMeasurable(folder, false);
            if (!moveToTrash(folder)) {
                ++result.failed;
                continue;
            }
            ++result.moved;
            // Once emptied, the total stays empty: moved folders of 100 bytes, unknown size and 50
            // bytes leave no total, though moved is 3. Failed moves do not touch it.
            if (size && result.bytes) {
                *result.bytes += *size;
            } else {
                result.bytes.reset();
            }
        }
    }
    return result;
}

}  // namespace vorlo::BrowserCacheCleaner
