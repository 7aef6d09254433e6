/*
 * Turns a snapshot of the store into the scan and clean buttons of a page header.
 * PageHeaderInputs::from copies the store's values, then PageHeaderActionBar::make picks by tab
 * one builder for the secondary (scan) button and one for the primary (clean) button. The builders
 * read only the snapshot and mostly start from busy or ready, then adjust the result. Nothing here
 * starts a scan or deletes: each button just carries a command for the caller to run. A snapshot
 * does not follow the store, so a new one is needed after a change.
 */
#include "core/Screens/Lists/PageHeaderActionBar.hpp"

#include <algorithm>

#include "core/Utilities/ByteFormatter.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {
namespace {

using Tab = VorloStore::Tab;
using Phase = VorloStore::ScanPhase;

std::string L(const char* key) {
    return Bundle::localizedString(key);
}

// Leaves systemImage unset and disables the button, but keeps the command, so the action still
// tells which operation it belongs to.
PageHeaderAction busy(const char* title, PageHeaderCommand command) {
    PageHeaderAction action;
    action.title = L(title);
    action.isBusy = true;
    action.isDisabled = true;
    action.command = command;
    return action;
}

// The result is enabled; a caller that must block it sets isDisabled afterwards.
PageHeaderAction ready(const char* title, const char* symbol, PageHeaderCommand command) {
    PageHeaderAction action;
    action.title = L(title);
    action.systemImage = symbol;
    action.command = command;
    return action;
}

PageHeaderAction overviewScan(const PageHeaderInputs& in) {
    const auto& queue = in.scanQueue;
    // True while the cache step is active and nothing but everythingElse waits behind it. An empty
    // pending list passes too, since all_of holds for no elements. With largeFiles pending it is
    // false, and a running queue then offers "Stop" instead.
    const bool onlyCaches =
        queue.active == ScanStep::cachesAndDevTools &&
        std::all_of(queue.pending.begin(), queue.pending.end(),
                    [](ScanStep step) { return step == ScanStep::everythingElse; });
    const bool running = queue.isRunningCategoryScan();
    PageHeaderAction action;
    // The second half covers a full scan that is under way while the queue reports no running
    // category scan; there is no queue to stop, so the button only shows progress.
    if (onlyCaches || (!running && in.isScanningAll)) {
        action = busy("Scanning...", PageHeaderCommand::none);
    } else if (running) {
        // The none given here and in the other branches is a placeholder; the command is set once
        // for all of them at the end.
        action = ready("Stop", "stop.fill", PageHeaderCommand::none);
        action.isDisabled = in.isDeleting;
    } else {
        action = ready("Scan Everything", "arrow.clockwise", PageHeaderCommand::none);
        action.isDisabled = in.isDeleting;
    }
    action.help = running ? L("Stop scanning")
                          : L("Scan App Caches, Developer Tools, Large Files and apps, one after "
                              "another");
    // Command and help follow running alone, not the branch taken above, so title and command are
    // decided separately. With no running queue and isScanningAll set, the title is "Scanning..."
    // and the command scanEverything, on a disabled button.
    action.command = running ? PageHeaderCommand::stopScans : PageHeaderCommand::scanEverything;
    return action;
}

PageHeaderAction cacheScan(const PageHeaderInputs& in) {
    const auto command = PageHeaderCommand::scanCachesAndDevTools;
    // The queue is asked before the phase, so a queued cache step reads "Up next..." even while
    // scanPhase is scanning. largeFilesScan and uninstallerScan test in the opposite order.
    if (in.scanQueue.isQueued(ScanStep::cachesAndDevTools)) {
        return busy("Up next...", command);
    }
    if (in.scanPhase == Phase::scanning) {
        return busy("Scanning...", command);
    }
    if (in.scanPhase == Phase::cancelling) {
        return busy("Cancelling...", command);
    }
    return ready("Scan", "arrow.clockwise", command);
}

PageHeaderAction largeFilesScan(const PageHeaderInputs& in) {
    const auto command = PageHeaderCommand::scanLargeFiles;
    // A scan in progress wins over a queued one: with both true the button reads "Scanning...".
    if (in.isScanningLargeFiles) {
        return busy("Scanning...", command);
    }
    if (in.scanQueue.isQueued(ScanStep::largeFiles)) {
        return busy("Up next...", command);
    }
    return ready("Scan", "arrow.clockwise", command);
}

PageHeaderAction uninstallerScan(const PageHeaderInputs& in) {
    const auto command = PageHeaderCommand::scanUninstaller;
    // One button stands for three scans, so any one of them running makes it busy, and below any
    // one of them queued makes it wait.
    if (in.isScanningInstalledApps || in.isScanningOrphans || in.isScanningCommandLineTools) {
        return busy("Scanning...", command);
    }
    const auto& queue = in.scanQueue;
    if (queue.isQueued(ScanStep::apps) || queue.isQueued(ScanStep::leftovers) ||
        queue.isQueued(ScanStep::commandLineTools)) {
        return busy("Up next...", command);
    }
    return ready("Rescan", "arrow.clockwise", command);
}

// A clean of n selected rows: a suffix and enabled (unless deleting) from one row on.
PageHeaderAction selectionAction(const char* title, std::int64_t count, std::int64_t bytes,
                                 bool isDeleting, PageHeaderCommand command) {
    PageHeaderAction action = ready(title, "trash.fill", command);
    action.selectedCount = count;
    // With no rows suffixBytes stays empty, so no size is announced. With 3 rows of 0 bytes it is
    // set to 0 and the button is enabled unless a deletion runs: the count decides, not the size.
    if (count >= 1) {
        action.suffixBytes = bytes;
        action.isDisabled = isDeleting;
    } else {
        action.isDisabled = true;
    }
    return action;
}

// Built by hand rather than through busy, because the cleaning state also needs isCleaning, which
// busy leaves false.
PageHeaderAction overviewCleanSafe(const PageHeaderInputs& in) {
    const bool cleaning = in.isInteractiveSafeCleanupInProgress;
    const bool settled = in.appCachesSettled && in.devToolsSettled;
    PageHeaderAction action;
    if (cleaning) {
        action.title = L("Cleaning...");
    } else {
        action.title = L("Clean Safe Items");
        action.systemImage = "trash.fill";
    }
    action.isBusy = cleaning;
    action.isCleaning = cleaning;
    // Both categories must have settled first, as the safe total may still change while either is
    // scanning. A total of 0, a running deletion or a running cleanup blocks the button as well.
    action.isDisabled = !settled || in.safeRecoverableBytes == 0 || in.isDeleting || cleaning;
    action.help = settled ? L("Move every Safe item in App Caches and Developer Tools to the Trash")
                          : L("Waiting for App Caches and Developer Tools to finish scanning");
    action.command = PageHeaderCommand::confirmSafeClean;
    return action;
}

PageHeaderAction uninstallerPrimary(const PageHeaderInputs& in) {
    switch (in.uninstallSection) {
        case UninstallSection::installedApps: {
            // Tested before the selection, so while a plan is being built the button is busy and
            // carries no command, whatever is selected.
            if (in.isBuildingUninstallPlan) {
                return busy("Preparing...", PageHeaderCommand::none);
            }
            PageHeaderAction action =
                ready("Uninstall", "trash.fill", PageHeaderCommand::uninstallSelectedApps);
            // Only the count is filled in here, not suffixBytes, so accessibilityTitle announces
            // "2 selected" for two apps rather than a size.
            action.selectedCount = in.selectedAppCount;
            action.isDisabled = in.selectedAppCount == 0 || in.isDeleting;
            return action;
        }
        case UninstallSection::leftovers:
            return selectionAction("Remove", in.selectedOrphanCount, in.selectedOrphanBytes,
                                   in.isDeleting, PageHeaderCommand::orphanCleanup);
        case UninstallSection::commandLineTools:
            return selectionAction("Remove", in.selectedCommandLineToolCount,
                                   in.selectedCommandLineToolBytes, in.isDeleting,
                                   PageHeaderCommand::commandLineToolRemoval);
    }
    // Reached only for a value outside the enumerators. The caller then still gets an action, with
    // an empty title and no command, so the bar counts as shown.
    return {};
}

}  // namespace

// Each value is copied, so the builders work on plain data and can be fed hand-made inputs without
// a store.
PageHeaderInputs PageHeaderInputs::from(VorloStore& store) {
    PageHeaderInputs in;
    in.hasFullDiskAccess = store.hasFullDiskAccess();
    in.scanQueue = store.scanQueue();
    in.isScanningAll = store.isScanningAll();
    in.scanPhase = store.scanPhase();
    in.isDeleting = store.isDeleting();
    in.isInteractiveSafeCleanupInProgress = store.isInteractiveSafeCleanupInProgress();
    in.appCachesSettled = store.isSettled(OverviewCategory::appCaches);
    in.devToolsSettled = store.isSettled(OverviewCategory::devTools);
    in.safeRecoverableBytes = store.safeRecoverableBytes();
    in.selectedCount = store.selectedCount();
    in.selectedTotalBytes = store.selectedTotalBytes();
    in.isScanningLargeFiles = store.isScanningLargeFiles();
    in.selectedLargeFileCount = store.selectedLargeFileCount();
    in.selectedLargeFileBytes = store.selectedLargeFileBytes();
    in.uninstallSection = store.uninstallSection();
    in.isBuildingUninstallPlan = store.uninstall().isBuildingUninstallPlan;
    in.selectedAppCount = static_cast<std::int64_t>(store.selectedApps().size());
    in.isScanningInstalledApps = store.isScanningInstalledApps();
    in.isScanningOrphans = store.isScanningOrphans();
    in.isScanningCommandLineTools = store.isScanningCommandLineTools();
    in.selectedOrphanCount = store.selectedOrphanCount();
    in.selectedOrphanBytes = store.selectedOrphanBytes();
    // Both kinds of tool share one removal button, so their selections are added: 2 command line
    // tools and 1 package manager tool give 3.
    in.selectedCommandLineToolCount = static_cast<std::int64_t>(
        store.selectedCommandLineTools().size() + store.selectedPackageManagerTools().size());
    in.selectedCommandLineToolBytes = store.selectedCommandLineToolBytes();
    return in;
}

std::string PageHeaderAction::accessibilityTitle() const {
    // Tests whether a size is present, not whether it is above zero. The size wins over the count,
    // so a selectionAction button with rows announces bytes and the count is used by buttons
    // without a suffix.
    if (suffixBytes) {
        return Bundle::localizedFormat("%@, %@ selected", {title, formatBytes(*suffixBytes)});
    }
    if (selectedCount >= 1) {
        return Bundle::localizedFormat("%@, %lld selected", {title, std::to_string(selectedCount)});
    }
    return title;
}

PageHeaderActionBar PageHeaderActionBar::make(Tab tab, const PageHeaderInputs& in) {
    PageHeaderActionBar bar;
    switch (tab) {
        case Tab::overview:
            bar.secondary = overviewScan(in);
            bar.primary = overviewCleanSafe(in);
            break;
        case Tab::appCaches:
        case Tab::devTools:
            bar.secondary = cacheScan(in);
            bar.primary = selectionAction("Clean Selected", in.selectedCount, in.selectedTotalBytes,
                                          in.isDeleting, PageHeaderCommand::presentDeletionSheet);
            break;
        case Tab::largeFiles:
            // Without full disk access both buttons stay unset, so these tabs show no bar;
            // showsLookDeeper is false for them too.
            if (in.hasFullDiskAccess) {
                bar.secondary = largeFilesScan(in);
                bar.primary = selectionAction("Delete Selected", in.selectedLargeFileCount,
                                              in.selectedLargeFileBytes, in.isDeleting,
                                              PageHeaderCommand::presentLargeFileDeletionSheet);
            }
            break;
        case Tab::uninstaller:
            if (in.hasFullDiskAccess) {
                bar.secondary = uninstallerScan(in);
                bar.primary = uninstallerPrimary(in);
            }
            break;
        case Tab::browserCaches:
        case Tab::protection:
        case Tab::settings:
            break;
    }
    // Independent of the buttons: on these three tabs the scan and clean buttons remain available
    // without full disk access, with this flag set beside them.
    bar.showsLookDeeper = !in.hasFullDiskAccess &&
                          (tab == Tab::overview || tab == Tab::appCaches || tab == Tab::devTools);
    // Keeps the rule that the buttons come as a pair. The cases above set both or neither; a case
    // that set just one would have it dropped here.
    if (!bar.isShown()) {
        bar.secondary.reset();
        bar.primary.reset();
    }
    return bar;
}

}  // namespace vorlo
