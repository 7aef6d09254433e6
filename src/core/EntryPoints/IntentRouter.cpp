/*
 * Carries out the outside requests on the store: clean the safe junk, scan, or open the uninstall
 * review for one app. Each request first checks onboarding, then selects its tab and reveals the
 * app, and after that waits for the scans it depends on. State read before a wait can be out of
 * date after it, so the clean and uninstall paths check again before they act. Clean and scan
 * return an outcome that words its own answer, while the uninstall path shows its result in the
 * app.
 */
#include "core/EntryPoints/IntentRouter.hpp"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "core/EntryPoints/StoreChanges.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

namespace {

std::string needsOnboardingDialog() {
    return Bundle::localizedString("Finish setting up Glimbrook first.");
}

std::string nothingToCleanDialog() {
    return Bundle::localizedString("No junk to clean right now.");
}

bool existsOnDisk(const std::string& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // existing. Errors land in `ec` instead of being thrown.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

}  // namespace

// ---- Outcomes ----

std::string IntentRouter::CleanOutcome::failureNote(std::int64_t failedCount) {
    // The notes begin with a space because dialog() appends them directly to a finished sentence;
    // with no failures the empty string leaves that sentence as it is.
    if (failedCount == 0) {
        return {};
    }
    if (failedCount == 1) {
        return Bundle::localizedString(" 1 item couldn't be moved.");
    }
    return Bundle::localizedFormat(" %lld items couldn't be moved.", {std::to_string(failedCount)});
}

std::string IntentRouter::CleanOutcome::dialog() const {
    switch (kind) {
        case Kind::needsOnboarding:
            return needsOnboardingDialog();
        case Kind::alreadyCleaning:
            return Bundle::localizedString("Glimbrook is already cleaning.");
        case Kind::nothingToClean:
            return nothingToCleanDialog();
        case Kind::scanIncomplete:
            return Bundle::localizedString(
                "The scan stopped before it finished, so nothing was cleaned.");
        case Kind::cleaned:
            // With 0 bytes moved the answer reports failure and leaves out the count of failed
            // items.
            if (movedBytes > 0) {
                return Bundle::localizedFormat("Moved %@ of junk to the Trash.",
                                               {formatBytes(movedBytes)}) +
                       failureNote(failedCount);
            }
            return Bundle::localizedString(
                "Glimbrook couldn't move the junk to the Trash. Open Glimbrook to see why.");
    }
    return {};
}

StyledAnswer IntentRouter::CleanOutcome::styledAnswer() const {
    // The same test as in dialog(): in the other cases the text reports no size to set in bold.
    if (kind == Kind::cleaned && movedBytes > 0) {
        return IntentAnswer::bolding(movedBytes, dialog());
    }
    return {dialog(), std::nullopt};
}

std::string IntentRouter::ScanOutcome::dialog() const {
    switch (kind) {
        case Kind::needsOnboarding:
            return needsOnboardingDialog();
        case Kind::cleaning:
            return Bundle::localizedString(
                "Glimbrook is cleaning right now. Scan again when it's done.");
        case Kind::scanIncomplete:
            return Bundle::localizedString("The scan stopped before it finished.");
        case Kind::found:
            // Also catches a negative total, so no size below one byte is worded as junk found.
            if (safeBytes < 1) {
                return nothingToCleanDialog();
            }
            return Bundle::localizedFormat("Found %@ of junk that's safe to clean.",
                                           {formatBytes(safeBytes)});
    }
    return {};
}

StyledAnswer IntentRouter::ScanOutcome::styledAnswer() const {
    if (kind == Kind::found && safeBytes > 0) {
        return IntentAnswer::bolding(safeBytes, dialog());
    }
    return {dialog(), std::nullopt};
}

Refusal IntentRouter::UninstallMiss::refusal() const {
    if (kind == Kind::notListed) {
        return {Bundle::localizedFormat("Glimbrook could not find %@ in its app list", {name}),
                Bundle::localizedFormat(
                    "Glimbrook's App Uninstaller lists apps in Applications, on drives you plug "
                    "in, and in folders you add in Settings, and never Apple's built-in apps. "
                    "Check where %@ is installed and try again.",
                    {name})};
    }
    return {Bundle::localizedFormat("%@ is no longer there", {name}),
            Bundle::localizedFormat("Glimbrook could not find %@ where it was. It may have been "
                                    "moved or already removed.",
                                    {name})};
}

// ---- The router ----

IntentRouter::IntentRouter(VorloStore& store, Effects effects)
    : store_(store), effects_(std::move(effects)) {}

// A cache scan of this run that found no rows at all did not get through (the
// store still counts it as run, for its queue): outside requests answer that
// the scan stopped rather than that there is nothing to clean.
bool IntentRouter::cacheStepHasResults() const {
    return store_.hasSessionResults(ScanStep::cachesAndDevTools) &&
           (!store_.cacheItems().empty() || !store_.devTools().empty() ||
            !store_.projectGroups().empty());
}

// The limit is inclusive: results exactly `freshness` old are still used. Fresh but empty results
// do not count, so they lead to a new scan.
bool IntentRouter::hasFreshCacheResults(std::chrono::system_clock::time_point now) const {
    const auto completed = store_.lastScanCompletedAt();
    // A completion date after `now` counts as fresh too.
    return cacheStepHasResults() && completed && now - *completed <= freshness;
}

// A step that is merely queued counts too, so cleanSafeJunk() waits for it instead of asking for
// another scan.
bool IntentRouter::isCacheScanUnderWay() const {
    const auto& queue = store_.scanQueue();
    return store_.isScanningAll() || queue.active == ScanStep::cachesAndDevTools ||
           queue.isQueued(ScanStep::cachesAndDevTools);
}

MainTask<void> IntentRouter::waitForCacheScan() {
    co_await store_.waitUntilSettled(ScanStep::cachesAndDevTools);
    // Project groups are part of what cacheStepHasResults() looks at, so a project scan that is
    // still running has to end as well before the results are read.
    std::function<bool()> scansEnded = [this] {
        return !store_.isScanningAll() && !store_.isScanningProjects();
    };
    co_await StoreChanges::until(store_, std::move(scansEnded));
}

MainTask<IntentRouter::CleanOutcome> IntentRouter::cleanSafeJunk(
    bool reduceMotion, std::chrono::system_clock::time_point now) {
    using Kind = CleanOutcome::Kind;
    if (!effects_.onboardingDone()) {
        effects_.reveal();
        co_return CleanOutcome{Kind::needsOnboarding};
    }
    store_.setSelectedTab(VorloStore::Tab::overview);
    effects_.reveal();
    // Asked twice, before and after the scan, and each call reads the store anew.
    const auto isCleaning = [this] {
        return store_.isDeleting() || store_.isInteractiveSafeCleanupInProgress();
    };
    if (isCleaning()) {
        co_return CleanOutcome{Kind::alreadyCleaning};
    }
    // A scan under way is awaited even when the present results are fresh, so the clean does not
    // start in the middle of it.
    if (isCacheScanUnderWay()) {
        co_await waitForCacheScan();
    } else if (!hasFreshCacheResults(now)) {
        co_await store_.scanThroughQueue(ScanStep::cachesAndDevTools, true);
        // The queued step may return while a full or project scan still runs; this waits for those
        // too.
        co_await waitForCacheScan();
    }
    // Must come before the byte check: a scan that did not get through would otherwise be answered
    // as nothing to clean.
    if (!cacheStepHasResults()) {
        co_return CleanOutcome{Kind::scanIncomplete};
    }
    if (store_.safeRecoverableBytes() <= 0) {
        co_return CleanOutcome{Kind::nothingToClean};
    }
    // The scan gave other work its turn: a clean may have started meanwhile.
    if (isCleaning()) {
        co_return CleanOutcome{Kind::alreadyCleaning};
    }
    auto clean = store_.cleanSafeItemsFromOverview(reduceMotion);
    // The store may decline to start a clean even though the total was above zero; that is
    // answered as nothing to clean.
    if (!clean) {
        co_return CleanOutcome{Kind::nothingToClean};
    }
    const ScheduledCleaningSummary summary = co_await *clean;
    co_return CleanOutcome{Kind::cleaned, summary.bytesMovedToTrash, summary.failedCount()};
}

MainTask<IntentRouter::ScanOutcome> IntentRouter::scanMac() {
    using Kind = ScanOutcome::Kind;
    if (!effects_.onboardingDone()) {
        effects_.reveal();
        co_return ScanOutcome{Kind::needsOnboarding};
    }
    store_.setSelectedTab(VorloStore::Tab::overview);
    effects_.reveal();
    if (store_.isDeleting()) {
        co_return ScanOutcome{Kind::cleaning};
    }
    // While a category scan runs, just the cache step is requested; otherwise everything is
    // scanned. Either way the answer rests on the cache step's results.
    if (store_.scanQueue().isRunningCategoryScan()) {
        store_.requestScanIfNeeded({ScanStep::cachesAndDevTools});
    } else {
        store_.scanEverything();
    }
    co_await waitForCacheScan();
    if (!cacheStepHasResults()) {
        co_return ScanOutcome{Kind::scanIncomplete};
    }
    co_return ScanOutcome{Kind::found, store_.safeRecoverableBytes()};
}

// Waits until the app appears in the store's list or no app scan is running or queued, whichever
// comes first. `appID` is a reference, so the caller must keep the string alive until the task
// ends.
MainTask<bool> IntentRouter::appIsListed(const std::string& appID) {
    bool listed = false;
    // The captured references point into this coroutine's frame, which stays alive while the wait
    // is suspended.
    std::function<bool()> settled = [this, &appID, &listed] {
        const auto& apps = store_.installedApps();
        listed = std::any_of(apps.begin(), apps.end(),
                             [&](const InstalledApp& app) { return app.id() == appID; });
        const auto& queue = store_.scanQueue();
        // Without the queue checks, a scan requested but not yet started would look finished and
        // the app would be reported as unlisted too early.
        const bool scanning = store_.isScanningInstalledApps() || queue.active == ScanStep::apps ||
                              queue.isQueued(ScanStep::apps);
        return listed || !scanning;
    };
    co_await StoreChanges::until(store_, std::move(settled));
    co_return listed;
}

// True while the uninstaller tab is open, this app is the sole selection and no plan exists yet.
// Selecting a second app or switching tabs makes it false.
bool IntentRouter::isStillWaiting(const std::string& appID) const {
    return store_.selectedTab() == VorloStore::Tab::uninstaller &&
           store_.uninstall().selectedAppIDs == std::set<std::string>{appID} &&
           !store_.uninstall().uninstallPlan;
}

MainTask<void> IntentRouter::requestUninstallReview() {
    if (effects_.reviewUninstall) {
        co_await effects_.reviewUninstall();
    } else {
        co_await store_.requestUninstallSelectedApps();
    }
}

// Both strings are taken by value because the task can outlive the call that started it, as when
// it is spawned into a scope.
MainTask<void> IntentRouter::showUninstaller(std::string appID, std::string name) {
    if (!effects_.onboardingDone()) {
        effects_.reveal();
        co_return;
    }
    // Copied before selectOnlyApp() replaces the selection, so that the focus can carry the
    // earlier one.
    std::set<std::string> selectionBefore = store_.uninstall().selectedAppIDs;
    store_.setSelectedTab(VorloStore::Tab::uninstaller);
    store_.setUninstallSection(UninstallSection::installedApps);
    store_.selectOnlyApp(appID);
    store_.setUninstallerFocus(UninstallerFocus{appID, name, std::move(selectionBefore)});
    effects_.reveal();
    // Refreshed first so that the access check below does not rest on an older reading.
    store_.refreshPermission();
    // Without Full Disk Access the uninstaller shows its gate; nothing more.
    if (!store_.hasFullDiskAccess()) {
        co_return;
    }
    store_.requestScanIfNeeded({ScanStep::apps});
    bool listed = co_await appIsListed(appID);
    // The bundle is on disk but not in the list, which may predate it, so one more scan is
    // requested outright rather than only if needed. A bundle that is absent skips this and ends
    // as gone.
    if (!listed && existsOnDisk(appID)) {
        if (!isStillWaiting(appID)) {
            co_return;
        }
        store_.requestScan({ScanStep::apps});
        listed = co_await appIsListed(appID);
    }
    // A user who moved on ends the request without a word.
    if (!isStillWaiting(appID)) {
        co_return;
    }
    // Read after the waits, since the bundle can disappear during a scan. Listed and present opens
    // the review, present but unlisted is refused as not listed, and an absent bundle is refused
    // as gone even if the list still holds it.
    const bool present = existsOnDisk(appID);
    if (listed && present) {
        co_await requestUninstallReview();
    } else if (!listed && present) {
        effects_.showRefusal(UninstallMiss{UninstallMiss::Kind::notListed, name}.refusal());
    } else {
        effects_.showRefusal(UninstallMiss{UninstallMiss::Kind::gone, name}.refusal());
    }
}

}  // namespace vorlo
