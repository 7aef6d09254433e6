/*
 * Lists the installed apps, then works out how many bytes removing each one would free. The scan
 * streams apps into the store's list and, once that is complete, spawns a second task that
 * measures. There one bundle sizer and up to four leftover workers run side by side and meet in a
 * shared progress object, from which totals are published in list order. A generation number
 * raised by each new scan lets older coroutines notice, when they resume, that their results are
 * no longer wanted.
 */
#include <algorithm>
#include <atomic>

#include "core/Store/VorloStore.hpp"
#include "core/Utilities/BackgroundWork.hpp"
#include "core/Utilities/PathContainment.hpp"

namespace vorlo {

// What one measuring pass shares between its size consumer and its leftover
// workers; touched on the main actor only.
struct VorloStore::AppTotalsProgress {
    std::int64_t generation = 0;
    // The pass's own copy of the list: indices below refer to it.
    std::vector<InstalledApp> apps;
    // Filled under standardized bundle paths but looked up by app.id(). An id without an entry is
    // measured a second time and, if still absent, counts as 0.
    std::map<std::string, std::int64_t> bundleBytes;
    // Once true, a missing bundle size no longer holds back the count.
    bool bundlesDone = false;
    // Results parked by app index until every earlier app has been counted; workers may finish in
    // any order.
    std::map<std::size_t, std::vector<UninstallItem>> leftovers;
    std::size_t nextToCount = 0;
    std::set<std::string> countedPaths;
    std::size_t nextToScan = 0;

    // Hands each index to one worker only: nothing suspends between the test and the increment, so
    // workers on the main actor cannot take the same app.
    std::optional<std::size_t> takeNextApp() {
        if (nextToScan >= apps.size()) {
            return std::nullopt;
        }
        return nextToScan++;
    }
};

namespace {

// How many apps' leftovers are searched at once.
constexpr std::size_t leftoverWorkers = 4;

}  // namespace

// Replaces the whole map, so a caller changing one total copies the map, edits the copy and passes
// it back.
void VorloStore::setRemovableBytesByAppID(std::map<std::string, std::int64_t> totals) {
    uninstall_.removableBytesByAppID = std::move(totals);
    didChange();
    categoryInputsDidChange();
    lastScanListDidChange(LastScanSection::apps);
}

// False for a superseded scan and for a cancelled task alike. Code that must tell the two apart,
// such as runRemovableTotals, compares the generation itself.
bool VorloStore::isCurrentAppsScan(std::int64_t generation) const {
    return uninstall_.installedAppsScanGeneration == generation && !currentTaskIsCancelled();
}

// Called on the early exits of a started listing. A cancelled scan that is still the newest lowers
// the flag here; left up, it would make scanInstalledAppsIfNeeded turn back each time.
void VorloStore::stopAppsListing(std::int64_t generation) {
    // A superseded scan leaves the flags to the newer one.
    if (uninstall_.installedAppsScanGeneration == generation) {
        assign(isScanningInstalledApps_, false);
    }
}

MainTask<void> VorloStore::scanInstalledAppsIfNeeded() {
    refreshPermission();
    // A finished listing is not enough to skip the scan: if its measuring was cut short, the apps
    // are scanned again.
    if (!hasFullDiskAccess_ || isScanningInstalledApps_ ||
        (hasCompletedInstalledAppsScan_ && hasFinishedMeasuringApps())) {
        co_return;
    }
    co_await scanInstalledApps();
}

MainTask<void> VorloStore::scanInstalledApps() {
    refreshPermission();
    if (!hasFullDiskAccess_) {
        co_return;
    }
    // Raised before any await. If scan 1 is waiting for an app when scan 2 sets the counter to 2,
    // scan 1 wakes, compares 1 with 2, cancels its stream and leaves.
    const auto generation = ++uninstall_.installedAppsScanGeneration;
    isScanningInstalledApps_ = true;
    assign(hasCompletedInstalledAppsScan_, false);
    lastScanListsStarted({LastScanSection::apps});
    setInstalledApps({});
    removableTotalsTask_.cancel();
    removableTotalsTask_ = {};
    // Lowered here because a superseded measuring pass returns without touching this flag.
    assign(uninstall_.isMeasuringRemovableTotals, false);
    uninstall_.appFootprintItemsByAppID.clear();
    setRemovableBytesByAppID({});

    MainEventInbox<InstalledApp> found;
    auto stream = uninstallEffects_.scanner->installedAppsStream(
        [found](InstalledApp app) { found.push(std::move(app)); }, [found] { found.finish(); });
    std::vector<InstalledApp> listed;
    while (auto app = co_await found.next()) {
        if (!isCurrentAppsScan(generation)) {
            stream->cancel();
            stopAppsListing(generation);
            co_return;
        }
        listed.push_back(std::move(*app));
        setInstalledApps(listed);
    }
    // Checked again because the loop also ends without running its body, and the scan may have
    // been superseded during that last wait.
    if (!isCurrentAppsScan(generation)) {
        stream->cancel();
        stopAppsListing(generation);
        co_return;
    }
    setInstalledApps(listed);

    std::vector<std::string> bundles;
    for (const auto& app : listed) {
        bundles.push_back(app.bundleURL);
    }
    auto recorded = background_->value<bool>(
        [record = uninstallEffects_.recordDriveApps, bundles = std::move(bundles),
         home = uninstallEffects_.scanner->home()](std::stop_token) {
            record(bundles, home);
            return true;
        });
    co_await recorded;
    if (!isCurrentAppsScan(generation)) {
        stopAppsListing(generation);
        co_return;
    }

    // From here to the end nothing suspends: no one sees the flags between
    // the listing and the measuring.
    assign(hasCompletedInstalledAppsScan_, true);
    refreshAppFolderPaths();
    // The live list replaces the restored rows; it is saved once its totals are in.
    lastScanListsFinished({LastScanSection::apps}, false);
    assign(uninstall_.isMeasuringRemovableTotals, true);
    removableTotalsTask_ = tasks_.spawn(runRemovableTotals(generation));
    assign(isScanningInstalledApps_, false);
}

MainTask<void> VorloStore::runRemovableTotals(std::int64_t generation) {
    co_await measureBundlesAndRemovableTotals(generation);
    // A newer scan has already reset the flag and the handle, and may have stored its own task
    // there.
    if (uninstall_.installedAppsScanGeneration != generation) {
        co_return;
    }
    const bool cancelled = currentTaskIsCancelled();
    assign(uninstall_.isMeasuringRemovableTotals, false);
    removableTotalsTask_ = {};
    // Only a pass that ran to its end uncancelled is stamped and saved; partial totals stay
    // unsaved.
    if (!cancelled && hasMeasuredAllRemovableTotals()) {
        stampScanRecords({OverviewCategory::apps}, now_(), std::nullopt);
        lastScanListsFinished({LastScanSection::apps}, true);
    }
}

MainTask<void> VorloStore::measureBundlesAndRemovableTotals(std::int64_t generation) {
    auto progress = std::make_shared<AppTotalsProgress>();
    progress->generation = generation;
    progress->apps = installedApps_;
    if (progress->apps.empty()) {
        co_return;
    }
    std::vector<std::string> bundles;
    for (const auto& app : progress->apps) {
        bundles.push_back(app.bundleURL);
    }
    // The sizer: one disk-usage pass whose chunks reach the consumer in order.
    MainEventInbox<FolderSizing::Sizes> chunks;
    // A stop source of its own lets the consumer and the cancel hook end the sizer early; the
    // relay below adds the background work's own stop request.
    std::stop_source sizerStop;
    background_->run([bundles, chunks, sizerStop](std::stop_token owner) mutable {
        std::stop_callback relay(owner, [sizerStop]() mutable { sizerStop.request_stop(); });
        FolderSizing::directorySizes(
            bundles, FolderSizing::Split::fine, false,
            [&chunks](const FolderSizing::Sizes& sizes) { chunks.push(sizes); }, {},
            sizerStop.get_token());
        // Reached after a stopped pass too, so the consumer's wait for the next chunk comes to an
        // end.
        chunks.finish();
    });
    std::vector<TaskHandle> children;
    // Holds `children` by reference, so tasks spawned after the hook is set are cancelled too. The
    // hook has to be removed before this coroutine returns and the vector dies.
    auto stopAll = [sizerStop, &children]() mutable {
        sizerStop.request_stop();
        for (const auto& child : children) {
            child.cancel();
        }
    };
    auto* task = currentTaskState();
    const auto hook = task ? task->addCancelHook(stopAll) : 0;

    // The leftover roots are listed once and the result is given to every worker.
    auto rootsFuture = background_->value<AppUninstallScanner::LeftoverRootListings>(
        [scanner = uninstallEffects_.scanner](std::stop_token) {
            return scanner->listLeftoverRoots();
        });
    auto roots = co_await rootsFuture;
    if (!currentTaskIsCancelled()) {
        children.push_back(tasks_.spawn(consumeBundleSizes(progress, chunks, sizerStop)));
        // Two apps get two workers, ten apps get four.
        const auto workers = std::min(leftoverWorkers, progress->apps.size());
        for (std::size_t i = 0; i < workers; ++i) {
            children.push_back(tasks_.spawn(scanLeftoversForTotals(progress, roots)));
        }
    } else {
        // Cancelled while the roots were being listed: no child is spawned, and the sizer is told
        // to stop.
        stopAll();
    }
    // Waits for every child, so the measuring flag is not lowered while one of them still runs.
    for (std::size_t i = 0; i < children.size(); ++i) {
        auto child = children[i];
        co_await child.wait();
    }
    if (task) {
        task->removeCancelHook(hook);
    }
}

MainTask<void> VorloStore::consumeBundleSizes(std::shared_ptr<AppTotalsProgress> progress,
                                              MainEventInbox<FolderSizing::Sizes> chunks,
                                              std::stop_source stopSizer) {
    while (auto sizes = co_await chunks.next()) {
        if (!isCurrentAppsScan(progress->generation)) {
            stopSizer.request_stop();
            co_return;
        }
        applyBundleSizes(*progress, *sizes, false);
        countReadyApps(*progress);
    }
    if (currentTaskIsCancelled()) {
        // Totals still waiting for a bundle size are not published.
        stopSizer.request_stop();
        co_return;
    }
    // Bundles the first pass gave no size for are measured once more, together.
    std::vector<std::string> missing;
    for (const auto& app : progress->apps) {
        if (!progress->bundleBytes.contains(app.id())) {
            missing.push_back(app.bundleURL);
        }
    }
    if (!missing.empty()) {
        auto again = background_->value<FolderSizing::Sizes>(
            [missing = std::move(missing)](std::stop_token stop) {
                return FolderSizing::directorySizes(missing, FolderSizing::Split::fine, false, {},
                                                    {}, stop);
            });
        auto sizes = co_await again;
        if (!isCurrentAppsScan(progress->generation)) {
            co_return;
        }
        applyBundleSizes(*progress, sizes, true);
    }
    // Must come before the last count: otherwise an app whose bundle never got a size would block
    // itself and all later ones.
    progress->bundlesDone = true;
    countReadyApps(*progress);
}

// Writes the sizes to the pass's own map, for the totals, and to the live list, for the rows. With
// `assignAlways` the list is set again even when no row matched.
void VorloStore::applyBundleSizes(AppTotalsProgress& progress, const FolderSizing::Sizes& sizes,
                                  bool assignAlways) {
    for (const auto& [path, bytes] : sizes) {
        progress.bundleBytes[PathContainment::standardized(path)] = bytes;
    }
    auto apps = installedApps_;
    bool changed = false;
    for (auto& app : apps) {
        auto found = sizes.find(app.id());
        if (found != sizes.end()) {
            app.bundleSizeBytes = found->second;
            changed = true;
        }
    }
    if (changed || assignAlways) {
        setInstalledApps(std::move(apps));
    }
}

// One worker: takes the next app until none is left, so a slow app delays only the worker that
// holds it.
MainTask<void> VorloStore::scanLeftoversForTotals(std::shared_ptr<AppTotalsProgress> progress,
                                                  AppUninstallScanner::LeftoverRootListings roots) {
    while (auto index = progress->takeNextApp()) {
        // The bundle size 0: the sizer measures the bundles.
        auto items = co_await collectLeftovers(progress->apps[*index], 0, roots);
        if (!isCurrentAppsScan(progress->generation)) {
            co_return;
        }
        progress->leftovers[*index] = std::move(items);
        countReadyApps(*progress);
    }
}

// Runs after each new bundle size or leftover result, since an app needs both. If app 1's
// leftovers arrive before app 0's, nothing is counted; when app 0 is ready, the loop counts 0 and
// then 1.
void VorloStore::countReadyApps(AppTotalsProgress& progress) {
    for (auto entry = progress.leftovers.find(progress.nextToCount);
         entry != progress.leftovers.end(); entry = progress.leftovers.find(progress.nextToCount)) {
        const auto& app = progress.apps[progress.nextToCount];
        std::int64_t bundle = 0;
        if (auto sized = progress.bundleBytes.find(app.id()); sized != progress.bundleBytes.end()) {
            bundle = sized->second;
        } else if (!progress.bundlesDone) {
            // This app waits for its bundle size, and every later one behind it.
            return;
        }
        // Moved out first, because the erase destroys the entry.
        auto items = std::move(entry->second);
        progress.leftovers.erase(entry);
        ++progress.nextToCount;

        std::int64_t total = 0;
        std::vector<OverviewSizedItem> footprint;
        std::vector<std::string> named;
        for (const auto& item : items) {
            // Gathered before the duplicate check, so a folder already counted for an earlier app
            // is still recorded for this one.
            if (item.matchReason == MatchReason::appName) {
                named.push_back(item.path);
            }
            // A path several apps share counts toward the first of them only.
            if (!progress.countedPaths.insert(item.id()).second) {
                continue;
            }
            // The bundle's item was collected with size 0, so the sizer's figure replaces it. With
            // a bundle of 100, a leftover of 30 and one of 20 already counted for an earlier app,
            // the total is 130.
            const auto size = item.category == UninstallCategory::bundle ? bundle : item.sizeBytes;
            total += size;
            footprint.emplace_back(OverviewSizedItem::normalized(item.path),
                                   std::max<std::int64_t>(size, 0));
        }
        uninstall_.appFootprintItemsByAppID[app.id()] = std::move(footprint);
        auto totals = uninstall_.removableBytesByAppID;
        totals[app.id()] = total;
        setRemovableBytesByAppID(std::move(totals));
        recordLeftoverOwner(app, std::move(named));
    }
}

// Nothing is recorded without a bundle ID or without a folder matched by name. The work gets its
// own copies and is not awaited, so it may outlive the measuring pass.
void VorloStore::recordLeftoverOwner(const InstalledApp& app,
                                     std::vector<std::string> namedFolders) {
    if (!app.bundleID || app.bundleID->empty() || namedFolders.empty()) {
        return;
    }
    background_->run([record = uninstallEffects_.recordLeftoverOwner, bundleID = *app.bundleID,
                      name = app.name, folders = std::move(namedFolders),
                      home = uninstallEffects_.scanner->home()](std::stop_token) {
        record(bundleID, name, folders, home);
    });
}

}  // namespace vorlo
