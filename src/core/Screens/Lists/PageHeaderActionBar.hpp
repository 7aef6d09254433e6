#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/Apps/Leftovers/UninstallSection.hpp"
#include "core/Store/ScanStep.hpp"
#include "core/Store/VorloStore.hpp"

namespace vorlo {

// What a header button does when clicked; the view model calls the store.
enum class PageHeaderCommand {
    none,
    scanEverything,
    stopScans,
    scanCachesAndDevTools,
    scanLargeFiles,
    scanUninstaller,
    confirmSafeClean,
    presentDeletionSheet,
    presentLargeFileDeletionSheet,
    uninstallSelectedApps,
    orphanCleanup,
    commandLineToolRemoval,
};

// One header button's state, rebuilt on every change.
struct PageHeaderAction {
    std::string title;
    std::optional<std::string> systemImage;
    bool isBusy = false;
    bool isCleaning = false;
    std::optional<std::int64_t> suffixBytes;
    std::int64_t selectedCount = 0;
    bool isDisabled = false;
    std::optional<std::string> help;
    PageHeaderCommand command = PageHeaderCommand::none;

    // "<title>, <size> selected", "<title>, <count> selected" or the title.
    std::string accessibilityTitle() const;
    friend bool operator==(const PageHeaderAction&, const PageHeaderAction&) = default;
};

// What the bar reads of the store (and of the uninstaller, once it exists).
struct PageHeaderInputs {
    bool hasFullDiskAccess = true;
    ScanQueueState scanQueue;
    bool isScanningAll = false;
    VorloStore::ScanPhase scanPhase = VorloStore::ScanPhase::idle;
    bool isScanningLargeFiles = false;
    bool isDeleting = false;
    bool isInteractiveSafeCleanupInProgress = false;
    bool appCachesSettled = false;
    bool devToolsSettled = false;
    std::int64_t safeRecoverableBytes = 0;
    std::int64_t selectedCount = 0;
    std::int64_t selectedTotalBytes = 0;
    std::int64_t selectedLargeFileCount = 0;
    std::int64_t selectedLargeFileBytes = 0;
    UninstallSection uninstallSection = UninstallSection::installedApps;
    bool isBuildingUninstallPlan = false;
    std::int64_t selectedAppCount = 0;
    bool isScanningInstalledApps = false;
    bool isScanningOrphans = false;
    bool isScanningCommandLineTools = false;
    std::int64_t selectedOrphanCount = 0;
    std::int64_t selectedOrphanBytes = 0;
    std::int64_t selectedCommandLineToolCount = 0;
    std::int64_t selectedCommandLineToolBytes = 0;

    // What the store publishes now; the uninstaller's part stays at rest
    // until the store has an uninstaller.
    static PageHeaderInputs from(VorloStore& store);
};

// The scan and clean buttons at the trailing end of a page header.
struct PageHeaderActionBar {
    // Both present, or the bar shows nothing.
    std::optional<PageHeaderAction> secondary;
    std::optional<PageHeaderAction> primary;
    bool showsLookDeeper = false;

    bool isShown() const { return secondary && primary; }

    static PageHeaderActionBar make(VorloStore::Tab tab, const PageHeaderInputs& inputs);
};

}  // namespace vorlo
