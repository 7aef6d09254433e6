/*
 * Finds the items that belong to one app and streams them with size, safety text and preselection.
 * leftoverStream hands the work to runLeftoverScan, which matches the entries of the search roots,
 * adds the folders from catalogFolders, measures the finds together and yields them, the bundle
 * first. listLeftoverRoots can read the roots ahead, so that scans of several apps can share one
 * listing. The rules for matching and deleting come from AppUninstallScanPolicy.
 */
#include <sys/stat.h>

#include <unordered_set>

#include "core/Apps/AppUninstallScanPolicy.hpp"
#include "core/Apps/AppUninstallScanner.hpp"
#include "core/Utilities/DirectoryListing.hpp"
#include "core/Utilities/FolderSizing.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/FileSystem/FileExistence.hpp"

namespace vorlo {

namespace {

// One find before it is measured.
struct Match {
    std::string url;
    UninstallCategory category;
    MatchReason reason;
};

// The root's direct entries, hidden ones left out; nothing when it cannot be
// listed.
std::optional<std::vector<std::string>> listedEntries(const std::string& root) {
    auto names = directoryEntryNames(root);
    if (!names) {
        return std::nullopt;
    }
    std::vector<std::string> entries;
    for (const std::string& name : *names) {
        if (!name.empty() && name.front() != '.') {
            entries.push_back(root + "/" + name);
        }
    }
    return entries;
}

}  // namespace

std::unique_ptr<AppUninstallScanner::LeftoverStream> AppUninstallScanner::leftoverStream(
    const InstalledApp& app, std::optional<std::int64_t> knownBundleBytes,
    std::optional<LeftoverRootListings> rootListings, LeftoverStream::OnEvent onEvent,
    LeftoverStream::OnFinish onFinish, std::optional<StayingApps> staying) const {
    // The closure holds its own copy of the scanner and the app, so the work does not reach back
    // to this object or the caller's arguments.
    return std::make_unique<LeftoverStream>(
        std::move(onEvent), std::move(onFinish),
        [scanner = *this, app, knownBundleBytes, listings = std::move(rootListings),
         staying = std::move(staying)](ScanContinuation<UninstallItem>& out, std::stop_token stop) {
            scanner.runLeftoverScan(app, knownBundleBytes, listings, staying, out, stop);
        });
}

AppUninstallScanner::LeftoverRootListings AppUninstallScanner::listLeftoverRoots() const {
    LeftoverRootListings listings;
    for (const auto& root : AppUninstallScanPolicy::leftoverSearchRoots(home_)) {
        if (auto entries = listedEntries(root.url)) {
            // The key is the root's path exactly as leftoverSearchRoots spells it, which is how
            // runLeftoverScan looks it up. A root that failed to list gets no key and is tried
            // again there.
            listings.entriesByRoot[root.url] = std::move(entries);
        }
    }
    return listings;
}

// Keeps the catalogue's folders for this app that exist on disk as folders now. Repeated paths are
// not removed here; admit in runLeftoverScan does that.
std::vector<std::string> AppUninstallScanner::catalogFolders(const InstalledApp& app,
                                                             const std::string& home,
                                                             const AppDotFolderCatalog& catalog) {
    if (!app.bundleID || app.bundleID->empty()) {
        return {};
    }
    const std::string id = PathText::asciiLowercased(*app.bundleID);
    std::vector<std::string> folders;
    for (const auto& entry : catalog.entries) {
        if (PathText::asciiLowercased(entry.bundleID) != id) {
            continue;
        }
        for (const std::string& text : entry.folders) {
            const auto url = AppDotFolderCatalog::url(text, home);
            if (url && itemIsFolder(*url)) {
                folders.push_back(*url);
            }
        }
    }
    return folders;
}

// Collects, measures, then yields. No item goes out until the finds are measured, and a stop
// request ends the scan without further items.
void AppUninstallScanner::runLeftoverScan(const InstalledApp& app,
                                          std::optional<std::int64_t> knownBundleBytes,
                                          const std::optional<LeftoverRootListings>& rootListings,
                                          const std::optional<StayingApps>& staying,
                                          ScanContinuation<UninstallItem>& out,
                                          std::stop_token stop) const {
    // The bundle goes in without the deletion check that admit makes. Listing it in `seen` as well
    // keeps it from being added twice.
    std::vector<Match> finds = {{app.bundleURL, UninstallCategory::bundle, MatchReason::appBundle}};
    std::unordered_set<std::string> seen = {PathContainment::standardized(app.bundleURL)};
    // The first find of a path wins and keeps its category and reason. Keys are standardized, so
    // two spellings of one folder give one item.
    const auto admit = [&](const std::string& url, UninstallCategory category, MatchReason reason) {
        const std::string key = PathContainment::standardized(url);
        if (seen.count(key) > 0 ||
            !AppUninstallScanPolicy::isEligibleForUninstallDeletion(url, home_, catalog_)) {
            return;
        }
        seen.insert(key);
        finds.push_back({url, category, reason});
    };

    for (const auto& root : AppUninstallScanPolicy::leftoverSearchRoots(home_)) {
        if (stop.stop_requested()) {
            return;
        }
        const auto entries = [&]() -> std::optional<std::vector<std::string>> {
            if (rootListings) {
                const auto prepared = rootListings->entriesByRoot.find(root.url);
                if (prepared != rootListings->entriesByRoot.end()) {
                    return prepared->second;
                }
            }
            return listedEntries(root.url);
        }();
        if (!entries) {
            continue;
        }
        for (const std::string& entry : *entries) {
            // No root has the category homeFolderData, so matchReason does not consult the
            // catalogue here. Catalogue folders are added after this loop.
            const auto reason = AppUninstallScanPolicy::matchReason(
                PathText::lastComponent(entry), root.category, app, AppDotFolderCatalog::shared());
            if (reason) {
                admit(entry, root.category, *reason);
            }
        }
    }
    for (const std::string& folder : catalogFolders(app, home_, catalog_)) {
        admit(folder, UninstallCategory::homeFolderData, MatchReason::dotFolderCatalog);
    }

    // A bundle size the caller already knows saves walking the bundle again.
    std::vector<std::string> measured;
    for (const Match& find : finds) {
        if (!knownBundleBytes || find.category != UninstallCategory::bundle) {
            measured.push_back(find.url);
        }
    }
    // The results are looked up by standardized path below, and a find without a result counts as
    // 0 bytes.
    const FolderSizing::Sizes sizes =
        FolderSizing::directorySizes(measured, FolderSizing::Split::fine, false, {}, {}, stop);

    for (const Match& find : finds) {
        // A stop during measuring is caught here before the first item goes out, so sizes from an
        // interrupted run are not shown.
        if (stop.stop_requested()) {
            return;
        }
        UninstallItem item;
        item.path = find.url;
        const auto size = sizes.find(PathContainment::standardized(find.url));
        item.sizeBytes = size == sizes.end() ? 0 : size->second;
        if (find.category == UninstallCategory::bundle && knownBundleBytes) {
            item.sizeBytes = *knownBundleBytes;
        }
        item.category = find.category;
        item.matchReason = find.reason;
        item.safetyInfo =
            AppUninstallScanPolicy::safetyInfo(find.reason, find.category, find.url, app.name);
        item.isSelected = find.category != UninstallCategory::homeFolderData;
        // An item that a staying app would match too is still listed, but unselected and marked
        // with that app's name. The id of the app being removed is passed along so that it does
        // not count as its own rival.
        if (staying && find.category != UninstallCategory::bundle) {
            if (auto other = AppUninstallScanPolicy::claimant(
                    PathText::lastComponent(find.url), find.category, app.id(), staying->apps,
                    staying->appGroupClaims)) {
                item.keptForApp = other->name;
                item.isSelected = false;
            }
        }
        out.yield(std::move(item));
    }
}

}  // namespace vorlo
