/*
 * Runs the general cache scan and reports it as a stream of events. A scan object walks a fixed
 * series of sources, turns each acceptable path into a row, emits the row with size 0 and queues
 * its paths for measuring. Only after the last source does it measure the queue and emit sizes, so
 * a consumer knows every row before the first size arrives. The sources share one set of collected
 * paths, which makes their order matter: the first to claim a path keeps it. A stop request is
 * checked between rows and around measurements, and ends the scan without further sizes.
 */
#include "core/Caches/CacheScanner.hpp"

#include <filesystem>
#include <map>

#include "core/Caches/CacheDiscoveryPaths.hpp"
#include "core/Safety/DeletionSafetyPolicy.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Safety/ExplanationDatabase.hpp"
#include "core/Safety/ExplanationResolver.hpp"
#include "core/Safety/ProtectedLocations.hpp"
#include "core/Scanning/CacheFolderListing.hpp"
#include "core/Utilities/Executor.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo {
namespace {

// Size chunks measured side by side within one scan.
constexpr std::size_t kChunksInFlight = 4;

using PathText::lastComponent;

using Clock = std::chrono::system_clock;

// An empty base gives "/relative", a path at the root, so run() returns before any joining when
// the home folder is unknown.
std::string join(const std::string& base, const std::string& relative) {
    return base.ends_with("/") ? base + relative : base + "/" + relative;
}

// Empty parts are dropped: "/a//b/" gives "a" and "b".
std::vector<std::string> components(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < path.size()) {
        auto end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        if (end > start) {
            parts.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

// The component after the first "Containers" of the standardized path.
std::optional<std::string> containerBundleID(const std::string& url) {
    const auto parts = components(PathContainment::standardized(url));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i] == "Containers") {
            if (i + 1 < parts.size()) {
                // For ".../Library/Containers/com.example.app/Data/Library/Caches/Images" this is
                // "com.example.app".
                return parts[i + 1];
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The search resumes at the cut, so a match formed across it from earlier text stays: removing
// "ab" from "aabb" leaves "ab". The word must not be empty, as an empty one would match forever.
std::string removingAll(std::string text, const std::string& word) {
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at)) {
        text.erase(at, word.size());
    }
    return text;
}

// "com.google.Chrome" becomes "Chrome Cache"; a name with none of these prefixes just gets the
// suffix.
std::string applicationSupportHeadline(const std::string& appFolderName) {
    std::string name = removingAll(appFolderName, "company.thebrowser.");
    name = removingAll(name, "com.google.");
    name = removingAll(name, "com.apple.");
    return name + " Cache";
}

// The names of Library/Caches the general scan never offers.
bool isExcludedFromGeneralScan(const std::string& name) {
    static const std::set<std::string> docker = {"com.docker.docker", "com.docker.helper",
                                                 "com.docker.backend"};
    return DeletionSafetyPolicy::protectedSystemCacheFolderNames().contains(name) ||
           docker.contains(name);
}

// One scan: its state lives only as long as the scan.
class GeneralScan {
  public:
    // The dependencies are held by reference and must outlive the scan; the stream's closure owns
    // the copy used here.
    GeneralScan(const CacheScanner::Dependencies& dependencies, ScanAccess access,
                std::stop_token stop, std::function<void(const CacheScanEvent&)> onEvent)
        : deps_(dependencies),
          access_(access),
          stop_(std::move(stop)),
          onEvent_(std::move(onEvent)) {}

    void run();

  private:
    bool cancelled() const { return stop_.stop_requested(); }
    void emit(const CacheScanEvent& event) {
        if (onEvent_) {
            onEvent_(event);
        }
    }
    bool readable(const std::string& path) const {
        // Judged against home_, which run() sets before any source is visited. Full access skips
        // the location test.
        return access_ == ScanAccess::full || ProtectedLocations::isReadable(path, access_, home_);
    }
    std::optional<std::string> displayName(const std::string& bundleID) const {
        // The lookup is optional; without it the callers fall back to the bundle identifier or
        // folder name.
        return deps_.appDisplayName ? deps_.appDisplayName(bundleID) : std::nullopt;
    }
    // Offered, not excluded, not collected yet (then collected).
    bool claim(const std::string& url, const std::string& standardizedPath) {
        // With no offer function set, nothing can be claimed, so a scanner lacking one finds no
        // rows instead of offering everything.
        if (!deps_.isOfferedForCleanup || !deps_.isOfferedForCleanup(url)) {
            return false;
        }
        if (ExcludedPathsStore::isExcluded(url)) {
            return false;
        }
        // Inserting comes last, so a refused path is not marked as collected. The insert also
        // reports a duplicate: the second claim of the same standardized path returns false.
        return collected_.insert(standardizedPath).second;
    }
    // Yields a builder's rows with one size job per location; false when cancelled.
    bool yieldRows(const std::vector<CacheItem>& rows) {
        // The rows were all built before this call, so a stop request takes effect between rows,
        // not while a source is being read. Callers chain these calls with ||, and a false result
        // keeps the later sources from running.
        for (const auto& row : rows) {
            if (cancelled()) {
                return false;
            }
            emit(CacheScanEvent::found(row));
            for (const auto& location : row.locations()) {
                // Queued rather than measured at once, because sizes may only follow the last
                // found row.
                sizeJobs_.push_back(location.path);
            }
        }
        return true;
    }

    std::optional<CacheItem> cacheItemAtDiscoveredPath(const std::string& url,
                                                       const std::string& headline,
                                                       const std::string& folderName,
                                                       const std::optional<std::string>& groupKey);
    std::optional<CacheItem> cacheItem(const CacheFolderListing::Entry& child);
    std::vector<CacheItem> applicationSupportCacheItems();
    std::vector<CacheItem> knownCacheItems();
    std::vector<CacheItem> adobeMediaCacheItems();
    std::vector<CacheItem> telegramMediaCacheItems();
    std::vector<CacheItem> allContainerCacheItems();
    std::vector<CacheItem> staleChromiumFrameworkItems();
    std::vector<CacheItem> applicationLogItems();
    std::vector<CacheItem> macOSInstallerItems();
    std::vector<CacheItem> macOSInstallLeftoverItems();
    std::optional<CacheItem> crashReportsItem();
    void runSizeJobs();
    void sizeEmptiedFolder(const std::string& folder);

    const CacheScanner::Dependencies& deps_;
    ScanAccess access_;
    std::stop_token stop_;
    std::function<void(const CacheScanEvent&)> onEvent_;
    std::string home_;
    std::set<std::string> collected_;
    std::vector<std::string> sizeJobs_;
};

// The common path from a finder's result to a row. The folder name selects the explanation and is
// stored with the location, while the headline is the title suggested to the resolver. No row
// results when the path is unreadable, refused, excluded or already collected.
std::optional<CacheItem> GeneralScan::cacheItemAtDiscoveredPath(
    const std::string& url, const std::string& headline, const std::string& folderName,
    const std::optional<std::string>& groupKey) {
    if (!readable(url)) {
        return std::nullopt;
    }
    // Claiming comes after the readability test and before the date and explanation are looked up,
    // so a path that is turned away costs no further work.
    if (!claim(url, PathContainment::standardized(url))) {
        return std::nullopt;
    }
    const auto date = FolderSizing::contentModificationDate(url);
    SafetyInfo safety =
        ExplanationResolver::initialSafetyForCacheFolder(folderName, headline, url, *deps_.gate);
    // A group key given by the caller wins over the database's key. When neither exists, the row
    // is identified by its path.
    std::optional<std::string> key =
        groupKey ? groupKey : ExplanationDatabase::definitionKey(folderName);
    // The title is the headline the resolver settled on, which may differ from the one passed in.
    // It is copied out before safety is moved into the row.
    std::string title = safety.headline;
    return CacheItem(std::move(key), CacheLocation{url, 0, date, folderName}, std::move(title),
                     false, std::move(safety), ReinstallSafetyStatus::notApplicable,
                     GitWorktreeStatus::unknown);
}

// Handles one direct child of Library/Caches; loose files there are not offered. The name checks
// come before the claim, so a skipped folder stays out of the collected set.
std::optional<CacheItem> GeneralScan::cacheItem(const CacheFolderListing::Entry& child) {
    if (!readable(child.path) || !child.isDirectory) {
        return std::nullopt;
    }
    const auto date = FolderSizing::contentModificationDate(child.path);
    const std::string& name = child.name;
    if (isExcludedFromGeneralScan(name)) {
        return std::nullopt;
    }
    // Here the presence of offline track files rules out the whole folder, so it gets no row at
    // all.
    if (name == "com.spotify.client" &&
        DeletionSafetyPolicy::spotifyHasOfflineTrackFiles(PathContainment::standardized(home_))) {
        return std::nullopt;
    }
    if (!claim(child.path, PathContainment::standardized(child.path))) {
        return std::nullopt;
    }
    const std::string friendly = displayName(name).value_or(name);
    // Updater caches carry differing folder names, so they are looked up under one shared name.
    // The location still records the real folder name.
    const std::string lookup = CacheDiscoveryPaths::isElectronUpdaterCache(child.path)
                                   ? "Electron Updater Downloads"
                                   : name;
    SafetyInfo safety =
        ExplanationResolver::initialSafetyForCacheFolder(lookup, friendly, child.path, *deps_.gate);
    std::string title = safety.headline;
    return CacheItem(ExplanationDatabase::definitionKey(lookup),
                     CacheLocation{child.path, 0, date, name}, std::move(title), false,
                     std::move(safety), ReinstallSafetyStatus::notApplicable,
                     GitWorktreeStatus::unknown);
}

std::vector<CacheItem> GeneralScan::applicationSupportCacheItems() {
    std::vector<CacheItem> rows;
    auto children = CacheFolderListing::list(join(home_, "Library/Application Support"));
    if (!children) {
        return rows;
    }
    for (const auto& child : *children) {
        // The excluded roots are compared by exact folder name, before anything inside them is
        // searched.
        if (!readable(child.path) || !child.isDirectory ||
            CacheDiscoveryPaths::excludedApplicationSupportRoots().contains(child.name)) {
            continue;
        }
        std::optional<std::string> groupKey;
        // A group key is sought only when the folder's own name has no definition, so a specific
        // explanation is not displaced by a group's.
        if (!ExplanationDatabase::definitionKey(child.name)) {
            groupKey = CacheDiscoveryPaths::applicationSupportGroupKey(child.name);
        }
        const std::string headline = applicationSupportHeadline(child.name);
        // One app folder may yield several rows. They share the headline and folder name, and also
        // the id if they have a key, so the id alone does not tell them apart.
        for (const auto& url :
             CacheDiscoveryPaths::applicationSupportCacheURLs(child.path, access_)) {
            if (auto row = cacheItemAtDiscoveredPath(url, headline, child.name, groupKey)) {
                rows.push_back(std::move(*row));
            }
        }
    }
    return rows;
}

std::vector<CacheItem> GeneralScan::knownCacheItems() {
    std::vector<CacheItem> rows;
    for (const auto& entry : CacheDiscoveryPaths::knownCacheEntries()) {
        // Skipped outright under limited access, before the path is built or the disk is touched.
        if (entry.needsFullAccess && access_ != ScanAccess::full) {
            continue;
        }
        const std::string url = join(home_, entry.relative);
        if (!readable(url) || !targetIsFolder(url)) {
            continue;
        }
        // The entry's key serves both as the suggested headline and as the name its explanation is
        // looked up under.
        if (auto row = cacheItemAtDiscoveredPath(url, entry.key, entry.key, std::nullopt)) {
            rows.push_back(std::move(*row));
        }
    }
    return rows;
}

std::vector<CacheItem> GeneralScan::adobeMediaCacheItems() {
    std::vector<CacheItem> rows;
    for (const auto& finding : CacheDiscoveryPaths::adobeMediaCacheURLs(home_, access_)) {
        if (auto row = cacheItemAtDiscoveredPath(finding.url, finding.headline, finding.key,
                                                 std::nullopt)) {
            rows.push_back(std::move(*row));
        }
    }
    return rows;
}

std::vector<CacheItem> GeneralScan::telegramMediaCacheItems() {
    std::vector<CacheItem> rows;
    for (const auto& finding : CacheDiscoveryPaths::telegramMediaCacheURLs(home_)) {
        if (auto row = cacheItemAtDiscoveredPath(finding.url, finding.headline, finding.key,
                                                 std::nullopt)) {
            rows.push_back(std::move(*row));
        }
    }
    return rows;
}

std::vector<CacheItem> GeneralScan::allContainerCacheItems() {
    std::vector<CacheItem> rows;
    for (const auto& url : CacheDiscoveryPaths::containerCacheURLs(home_)) {
        const std::string last = lastComponent(url);
        // If the path has no container part, its last component stands in for the identifier; if
        // the app has no display name, the identifier stands in for the name.
        const std::string bundleID = containerBundleID(url).value_or(last);
        const std::string appName = displayName(bundleID).value_or(bundleID);
        std::string headline;
        std::string folderName;
        // A path ending in Caches is the usual sign that the finder returned the folder itself, so
        // the row is named after the app. For an app shown as "Bar", that gives "Bar Cache" looked
        // up by bundle identifier, while a subfolder "Images" gives "Bar Images" looked up as
        // "Images".
        if (last == "Caches") {
            headline = appName + " Cache";
            folderName = bundleID;
        } else {
            headline = appName + " " + last;
            folderName = last;
        }
        if (auto row = cacheItemAtDiscoveredPath(url, headline, folderName, std::nullopt)) {
            rows.push_back(std::move(*row));
        }
    }
    return rows;
}

std::vector<CacheItem> GeneralScan::staleChromiumFrameworkItems() {
    std::vector<CacheItem> rows;
    for (const auto& url : CacheDiscoveryPaths::staleChromiumFrameworkVersionURLs()) {
        if (!readable(url)) {
            continue;
        }
        const std::string browser = CacheDiscoveryPaths::chromiumBrowserAppName(url);
        const std::string title = browser + " Old Version " + lastComponent(url);
        // This source builds its rows itself, so it must do the readability test and the claim
        // that cacheItemAtDiscoveredPath does for the others.
        if (!claim(url, PathContainment::standardized(url))) {
            continue;
        }
        // A verdict of its own: the explanation database does not know
        // framework versions.
        SafetyInfo safety;
        safety.level = SafetyLevel::medium;
        safety.headline = title;
        safety.explanation = Bundle::localizedFormat(
            "An unused leftover Chromium framework in %@. Relaunch the browser to clean versions "
            "still loaded; relaunching also removes old ones.",
            {browser});
        safety.recoverySteps = Bundle::localizedFormat(
            "Quit and relaunch %@. If it still fails to open, reinstall it from the vendor.",
            {browser});
        // There is no definition key, so each version gets an id from its own path and remains a
        // separate row.
        rows.emplace_back(std::optional<std::string>(),
                          CacheLocation{url, 0, FolderSizing::contentModificationDate(url),
                                        "stale-browser-framework"},
                          title, false, std::move(safety), ReinstallSafetyStatus::notApplicable,
                          GitWorktreeStatus::unknown);
    }
    return rows;
}

std::vector<CacheItem> GeneralScan::applicationLogItems() {
    std::vector<CacheItem> rows;
    const std::string logs = join(home_, "Library/Logs");
    // Tested before listing, so a protected folder is not even opened under limited access.
    if (!readable(logs)) {
        return rows;
    }
    auto children = CacheFolderListing::list(logs);  // sorted by name
    if (!children) {
        return rows;
    }
    const std::string headline = Bundle::localizedString("Application Logs");
    for (const auto& child : *children) {
        if (child.name == "DiagnosticReports") {
            continue;  // the crash reports have a row of their own
        }
        // Files and folders directly under Logs both qualify. Each gets its own row, and all are
        // looked up under the shared name "Logs".
        if (auto row = cacheItemAtDiscoveredPath(child.path, headline, "Logs", std::nullopt)) {
            rows.push_back(std::move(*row));
        }
    }
    return rows;
}

std::vector<CacheItem> GeneralScan::macOSInstallerItems() {
    std::vector<CacheItem> rows;
    for (const auto& url :
         CacheDiscoveryPaths::macOSInstallerURLs(Locations::resolve("/Applications"))) {
        // The app's name without its extension becomes the suggested headline.
        const std::string headline = PathText::deletingExtension(lastComponent(url));
        if (auto row = cacheItemAtDiscoveredPath(url, headline, "macOS Installer", std::nullopt)) {
            rows.push_back(std::move(*row));
        }
    }
    return rows;
}

std::vector<CacheItem> GeneralScan::macOSInstallLeftoverItems() {
    std::vector<CacheItem> rows;
    // The entries are asked for only after the check has said that the install data is left over.
    // If either function is unset, this source contributes nothing.
    if (!deps_.installDataIsLeftOver || !deps_.installDataIsLeftOver() ||
        !deps_.installLeftoverEntries) {
        return rows;
    }
    const std::string headline = Bundle::localizedString("Leftover macOS update files");
    for (const auto& entry : deps_.installLeftoverEntries()) {
        if (auto row =
                cacheItemAtDiscoveredPath(entry, headline, "macOS Install Data", std::nullopt)) {
            rows.push_back(std::move(*row));
        }
    }
    return rows;
}

// The crash-reports folder: built after every builder, without the collected
// paths, its real date arriving with its size.
std::optional<CacheItem> GeneralScan::crashReportsItem() {
    const std::string title = Bundle::localizedString("Crash Reports");
    const std::string folder = join(home_, "Library/Logs/DiagnosticReports");
    if (!readable(folder)) {
        return std::nullopt;
    }
    // From here on the standardized path is used for the checks, the row and the size job alike.
    const std::string path = PathContainment::standardized(folder);
    if (!targetExists(path)) {
        return std::nullopt;
    }
    // The offer and exclusion tests are repeated here because claim() is not used: a path already
    // in the collected set must not suppress this row.
    if (!deps_.isOfferedForCleanup || !deps_.isOfferedForCleanup(path) ||
        ExcludedPathsStore::isExcluded(path)) {
        return std::nullopt;
    }
    const std::string folderName = lastComponent(path);
    SafetyInfo safety =
        ExplanationResolver::initialSafetyForCacheFolder(folderName, title, path, *deps_.gate);
    return CacheItem(ExplanationDatabase::definitionKey(folderName),
                     CacheLocation{path, 0, FolderSizing::distantPast, folderName}, title, false,
                     std::move(safety), ReinstallSafetyStatus::notApplicable,
                     GitWorktreeStatus::unknown);
}

// Visits the sources in a fixed order, then measures. When two sources find the same path, the
// earlier one decides its title and explanation, so reordering them can change what is shown.
void GeneralScan::run() {
    home_ = deps_.home ? deps_.home() : std::string();
    if (home_.empty()) {
        return;  // nowhere to look
    }
    if (deps_.claimedGlobalCachePaths) {
        // Starting with paths claimed elsewhere makes claim() refuse them, so they do not appear a
        // second time in this scan.
        collected_ = deps_.claimedGlobalCachePaths();
    }

    // A Library/Caches that cannot be listed costs its own rows only: the other
    // sources are still scanned.
    if (auto children = CacheFolderListing::list(join(home_, "Library/Caches"))) {
        for (const auto& child : *children) {
            if (cancelled()) {
                return;
            }
            if (auto row = cacheItem(child)) {
                // Rows of this first source are emitted one by one as they are built, so the
                // consumer sees results while the folder is still being walked.
                emit(CacheScanEvent::found(*row));
                sizeJobs_.push_back(child.path);
            }
        }
    }

    if (!yieldRows(applicationSupportCacheItems()) || !yieldRows(knownCacheItems()) ||
        !yieldRows(adobeMediaCacheItems())) {
        return;
    }
    // Unfinished downloads, Telegram media and app containers are looked at only with full access;
    // their finders are not even called otherwise.
    if (access_ == ScanAccess::full) {
        const std::string headlineFolder = "Unfinished Downloads";
        for (const auto& url : CacheDiscoveryPaths::unfinishedDownloadURLs(home_, deps_.now())) {
            if (auto row = cacheItemAtDiscoveredPath(url, lastComponent(url), headlineFolder,
                                                     std::nullopt)) {
                emit(CacheScanEvent::found(*row));
                sizeJobs_.push_back(url);
            }
        }
        if (!yieldRows(telegramMediaCacheItems()) || !yieldRows(allContainerCacheItems())) {
            return;
        }
    }
    if (!yieldRows(staleChromiumFrameworkItems()) || !yieldRows(applicationLogItems()) ||
        !yieldRows(macOSInstallerItems()) || !yieldRows(macOSInstallLeftoverItems())) {
        return;
    }
    if (cancelled()) {
        return;
    }
    if (auto row = crashReportsItem()) {
        emit(CacheScanEvent::found(*row));
        // The row holds the standardized path, so the size event will carry the same path as the
        // row's standardizedPaths.
        sizeJobs_.push_back(row->path());
    }
    // Must stay after the last found event: consumers rely on knowing all rows before the first
    // size.
    runSizeJobs();
}

// Measures the jobs in chunks, at most four chunks in flight, started in list
// order; sizes are yielded chunk by chunk as the measurements finish, and only
// from the scan's own thread.
void GeneralScan::runSizeJobs() {
    std::vector<std::string> jobs;
    std::vector<std::string> emptied;
    for (const auto& job : sizeJobs_) {
        // Readability is tested again at this point, so a path that fails it is not measured and
        // its row keeps size 0.
        if (!readable(job)) {
            continue;
        }
        // Folders that the clean empties but keeps are set apart, because their worth is the sum
        // of their cleanable entries rather than the size of the whole folder.
        if (DeletionSafetyPolicy::shouldDeleteContentsOnlyForHome(
                job, PathContainment::standardized(home_))) {
            emptied.push_back(job);
        } else {
            jobs.push_back(job);
        }
    }
    // These are measured one after another on the scan's own thread, before the chunked work
    // starts.
    for (const auto& folder : emptied) {
        if (cancelled()) {
            return;
        }
        sizeEmptiedFolder(folder);
    }
    const auto chunks = FolderSizing::chunks(jobs, FolderSizing::Split::fine);
    runBounded(
        chunks, kChunksInFlight, stop_,
        [this](const std::vector<std::string>& chunk,
               std::stop_token token) -> std::optional<FolderSizing::Sizes> {
            if (token.stop_requested()) {
                return std::nullopt;
            }
            auto measured = deps_.sizeChunk(chunk, token);
            // Asked again after measuring, since a stop request during the work may have cut it
            // short; such sizes are dropped rather than reported as if complete.
            if (token.stop_requested()) {
                return std::nullopt;
            }
            return measured;
        },
        [&](std::size_t index, std::optional<FolderSizing::Sizes> sizes) {
            // A chunk without a result emits nothing.
            if (!sizes) {
                return !cancelled();
            }
            for (const auto& job : chunks[index]) {
                if (cancelled()) {
                    return false;
                }
                // The sizes are looked up by standardized path, and the event needs the same form
                // so the consumer can match it to a row's location.
                const std::string path = PathContainment::standardized(job);
                const auto found = sizes->find(path);
                // A path missing from the result is reported as 0, so each job of a measured chunk
                // still gets its event unless the scan is stopped. The date is read afresh here.
                emit(CacheScanEvent::sizeResolved(path, found == sizes->end() ? 0 : found->second,
                                                  FolderSizing::contentModificationDate(job)));
            }
            return !cancelled();
        },
        *deps_.executor);
}

// A folder the clean empties rather than removes (the crash reports, a
// Telegram media folder) is worth what its clean moves: its visible entries
// that may be cleaned, not the folder itself, which stays. An emptied folder
// is so worth nothing and is not offered again.
void GeneralScan::sizeEmptiedFolder(const std::string& folder) {
    std::vector<std::string> entries;
    std::error_code error;
    // If the folder cannot be opened, the iteration is empty and the folder is reported with 0
    // bytes.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // The gate is asked about each entry, not just the folder. With entries of 10, 20 and 5 MB
        // and the last one refused, the folder is worth 30 MB.
        if (!name.starts_with('.') && deps_.isOfferedForCleanup &&
            deps_.isOfferedForCleanup(entry.path().string())) {
            entries.push_back(PathContainment::standardized(entry.path().string()));
        }
    }
    std::int64_t bytes = 0;
    if (!entries.empty()) {
        const FolderSizing::Sizes sizes = deps_.sizeChunk(entries, stop_);
        // A sum from an interrupted measurement could be too small, so nothing is emitted for this
        // folder.
        if (cancelled()) {
            return;
        }
        for (const auto& entry : entries) {
            const auto found = sizes.find(entry);
            bytes += found == sizes.end() ? 0 : found->second;
        }
    }
    emit(CacheScanEvent::sizeResolved(PathContainment::standardized(folder), bytes,
                                      FolderSizing::contentModificationDate(folder)));
}

}  // namespace

// Sets only the offer function; the other dependencies keep their defaults.
CacheScanner::CacheScanner(OfferedForCleanup isOfferedForCleanup) {
    dependencies_.isOfferedForCleanup = std::move(isOfferedForCleanup);
}

CacheScanner::CacheScanner(Dependencies dependencies) : dependencies_(std::move(dependencies)) {}

std::unique_ptr<CacheScanStream> CacheScanner::scanGeneralStream(
    ScanAccess access, CacheScanStream::OnEvent onEvent, CacheScanStream::OnFinish onFinish) const {
    return std::make_unique<CacheScanStream>(
        std::move(onEvent), std::move(onFinish),
        [access, deps = dependencies_](ScanContinuation<CacheScanEvent>& out,
                                       std::stop_token stop) {
            // The scan object lives for this one call. run() returns only when the scan is over,
            // so capturing the continuation by reference holds for as long as events are emitted.
            GeneralScan(deps, access, stop, [&out](const CacheScanEvent& event) {
                out.yield(event);
            }).run();
        },
        *dependencies_.executor);
}

}  // namespace vorlo
