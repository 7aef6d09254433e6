#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/Apps/AppFolderPaths.hpp"
#include "core/Apps/AppFolderSummary.hpp"
#include "core/Apps/AppSuiteGroup.hpp"
#include "core/Apps/InstalledApp.hpp"
#include "core/Apps/Leftovers/UninstallSection.hpp"
#include "core/Caches/CacheItem.hpp"
#include "core/Deletion/DeletionReport.hpp"
#include "core/Deletion/DeletionSession.hpp"
#include "core/Deletion/RemovalNotice.hpp"
#include "core/Developer/DevTool.hpp"
#include "core/Developer/ExcludedSimulatorRuntimesStore.hpp"
#include "core/Developer/ProjectModels.hpp"
#include "core/Developer/SimulatorDevice.hpp"
#include "core/Developer/SimulatorRuntime.hpp"
#include "core/LargeFiles/DuplicateFileFingerprint.hpp"
#include "core/LargeFiles/LargeFile.hpp"
#include "core/LargeFiles/LargeFileFilterSnapshot.hpp"
#include "core/LargeFiles/LargeFileScanSummary.hpp"
#include "core/LastScan/LastScanSection.hpp"
#include "core/LastScan/LastScanSnapshot.hpp"
#include "core/Records/CleanupHistoryEntry.hpp"
#include "core/Records/CleanupLedger.hpp"
#include "core/Safety/SafetyFilter.hpp"
#include "core/Safety/ScanAccess.hpp"
#include "core/Safety/ScanExclusions.hpp"
#include "core/Scheduling/ScheduledCleaningPreferenceStore.hpp"
#include "core/Scheduling/ScheduledCleaningSummary.hpp"
#include "core/SelfUninstall/SelfUninstaller.hpp"
#include "core/StorageOverview/EverythingElseBreakdown.hpp"
#include "core/StorageOverview/EverythingElseFolderHint.hpp"
#include "core/StorageOverview/EverythingElseMeasurement.hpp"
#include "core/Store/AppsCategoryResults.hpp"
#include "core/Store/CacheResults.hpp"
#include "core/Store/CategoryTotals.hpp"
#include "core/Store/CommandLineToolEffects.hpp"
#include "core/Store/CommandLineToolState.hpp"
#include "core/Store/DeletionCandidate.hpp"
#include "core/Store/DeveloperResults.hpp"
#include "core/Store/DuplicateCleanupRequest.hpp"
#include "core/Store/LargeFileDuplicateIndex.hpp"
#include "core/Store/LargeFileResults.hpp"
#include "core/Store/LargeFileSelection.hpp"
#include "core/Store/LastScanRows.hpp"
#include "core/Store/LeftoverEffects.hpp"
#include "core/Store/LeftoverResults.hpp"
#include "core/Store/OverviewBreakdown.hpp"
#include "core/Store/RemoveDownloadRequest.hpp"
#include "core/Store/RemoveDownloadResult.hpp"
#include "core/Store/SafeCleanupSummary.hpp"
#include "core/Store/ScanCoalesceBuffers.hpp"
#include "core/Store/ScanRecord.hpp"
#include "core/Store/ScanSelection.hpp"
#include "core/Store/ScanSources.hpp"
#include "core/Store/ScanStep.hpp"
#include "core/Store/SidebarTab.hpp"
#include "core/Store/UninstallEffects.hpp"
#include "core/Store/UninstallState.hpp"
#include "core/Store/UninstallerNavigation.hpp"
#include "core/Utilities/MainTask.hpp"
#include "core/Utilities/VavezClock.hpp"
#include "platform/Subscription/ObserverList.hpp"
#include "platform/Volumes/MountTable.hpp"

namespace vorlo {

// The status of one category card of the overview.
enum class OverviewCategoryPhase { needsAccess, scanning, waiting, ready, notScanned };
// Where the everything-else measurement stands.
enum class EverythingElsePhase { notMeasured, waiting, measuring, ready };
// Which page the Overview tab shows.
enum class OverviewPage { summary, everythingElse };

class BackgroundWork;
class CacheScanner;
class CleanupHistoryStore;
class CleanupJournal;
class CleanupLedgerStore;
class FileDeleter;
class DevScanner;
class DuplicateFileDetector;
class GitStatusChecker;
class LastScanStore;
class ICloudDownloadRemover;
class UserDefaults;
namespace Composition {
struct CoreServices;
}

// The app's single source of truth, on the main actor: the sidebar tab, the
// scans and their results, selection, exclusions, totals and the scan
// records. Screens read its state and subscribe to one change signal; every
// operation runs on the main actor. Its operations are spread over several
// source files, one per concern (VorloStoreScan.cpp, VorloStoreScanQueue.cpp…).
class VorloStore {
  public:
    using Tab = SidebarTab;
    enum class ScanPhase { idle, scanning, cancelling, completed };

    using CategoryTotals = vorlo::CategoryTotals;

    using SafeCleanupSummary = vorlo::SafeCleanupSummary;
    using DeletionCandidate = vorlo::DeletionCandidate;
    using ScheduledCleaningSummary = vorlo::ScheduledCleaningSummary;

    // What a scheduled cleanup tells the user, through the scheduled-cleaning
    // notifications. `finishedNotRecorded`: items moved, but the clean could
    // not be written to the history or the ledger.
    enum class ScheduledCleanupNotice { nothingEligible, finished, finishedNotRecorded, failed };

    // The debounce interval of the streamed-result batching.
    static constexpr double kFlushIntervalSeconds = 0.14;
    // A batching buffer holding this many events is flushed at once.
    static constexpr std::size_t kFlushThreshold = 100;
    // The largest lifetime total that is believed; anything above is corrupt.
    static constexpr std::int64_t kMaxTotalRecoveredBytes = 1'000'000'000'000'000;

    struct Dependencies {
        // Absent: the live sources over the store's own scanners.
        std::optional<ScanSources> scanSources;
        std::shared_ptr<GitStatusChecker> gitChecker;
        // The Full Disk Access probe made once at construction.
        std::function<bool()> initialFullDiskAccess;
        // The check `probeFullDiskAccess` runs off the main actor (absent: the
        // scan sources' access check). Called on a background thread.
        std::function<bool()> fullDiskAccessProbe;
        // The wall clock (dates of records) and the monotonic clock (flush timing).
        std::function<std::chrono::system_clock::time_point()> now;
        std::function<VavezClock::Instant()> monotonicNow;
        // Whether a path is readable without Full Disk Access.
        std::function<bool(const std::string&)> isReadableWithoutFullDiskAccess;
        // The core services the store's cache scan, developer scan, default
        // deleter and records come from (absent: the live services, built for
        // this store alone).
        std::shared_ptr<const Composition::CoreServices> services;
        // Absent: a deleter with the services' effects.
        std::shared_ptr<const FileDeleter> fileDeleter;
        // Absent: the services' history and ledger.
        std::shared_ptr<CleanupHistoryStore> history;
        std::shared_ptr<CleanupLedgerStore> ledger;
        // The privileged helper's state and the way to turn it on (absent: the
        // shared helper preference store).
        std::function<bool()> helperIsEnabled;
        std::function<void()> enableHelper;
        // Posts a scheduled cleanup's notification (bytes moved, items deleted)
        // (absent: the desktop notices of ScheduledCleanupNotifier).
        std::function<void(ScheduledCleanupNotice, std::int64_t, std::int64_t)>
            scheduledCleanupNotifier;
        // Reads an app bundle's signing team (absent: from its code signature).
        // Called off the main actor.
        std::function<std::optional<std::string>(const std::string&)> appTeamIDReader;
        // Tells the watch agent that the app-folder list changed (absent: nobody).
        std::function<void()> postAppFoldersChanged;
        // Starts watching the mount table: the callback runs, on any thread,
        // after each mount or unmount, for as long as the returned handle is
        // kept (absent: the kernel's mount table).
        std::function<std::shared_ptr<void>(std::function<void()>)> watchDriveMounts;
        // The file store of the previous scan's rows; absent (a hosted run):
        // nothing is restored or written.
        std::shared_ptr<LastScanStore> lastScanStore;
        // Where a restored row counts as gone (off the main actor; absent: the
        // row's place no longer exists as a plain item at the same path).
        std::function<bool(const std::string&)> lastScanPathIsGone;
        // How long work done a slice at a time (the delayed last-scan write,
        // the safe-cleanup tally at a scan's end) may hold one turn of the
        // main actor before it lets other work run (absent: 6 ms).
        std::optional<std::chrono::nanoseconds> mainActorSliceBudget;
        // Absent: the live remover of local iCloud copies for the user's home.
        std::shared_ptr<const ICloudDownloadRemover> iCloudDownloadRemover;
        // Absent: the live scanner and readers for the user's home folder.
        std::optional<UninstallEffects> uninstallEffects;
        // Absent: the live orphan scan and re-checks for the user's home folder.
        std::optional<LeftoverEffects> leftoverEffects;
        // Absent: the live package managers, launchctl and open-file listing.
        std::optional<CommandLineToolEffects> commandLineToolEffects;
        // Opens an app bundle (absent: starts the bundle's executable).
        std::function<void(const std::string&)> openApplication;
        // Hands an address or an app bundle to the desktop (absent: xdg-open).
        std::function<void(const std::string&)> openWithSystem;
    };

    VorloStore(UserDefaults& defaults, Dependencies dependencies = {});
    ~VorloStore();
    VorloStore(const VorloStore&) = delete;
    VorloStore& operator=(const VorloStore&) = delete;

    // ---- Observation ----

    // `callback` runs on the main actor once after each batch of changes
    // (at most once per turn of the main actor). The subscription lasts as
    // long as the returned token.
    Subscription subscribe(std::function<void()> callback);

    // ---- Navigation ----

    Tab selectedTab() const { return selectedTab_; }
    void setSelectedTab(Tab tab);
    std::optional<Tab> safetyFilterVisitTab() const { return safetyFilterVisitTab_; }
    // Opens the App Caches or Developer Tools tab from the overview, showing
    // the safe filter and, once the category has settled, with its safe rows
    // selected. Other categories do nothing.
    void openFromOverview(OverviewCategory category);
    // The filter a tab shows: safe while the overview's visit lasts, else the
    // tab's remembered one.
    SafetyFilter safetyFilter(Tab tab, SafetyFilter saved) const;
    void endSafetyFilterVisit();

    // ---- Result lists ----

    const CacheRowList& cacheItems() const { return caches_->rows; }
    std::int64_t cacheItemsRevision() const { return caches_->revision; }
    // The ids of the App Caches rows that came, changed or left after
    // `revision`; nothing when the store cannot name them all.
    std::optional<std::unordered_set<std::string>> cacheItemChangesSince(
        std::int64_t revision) const;
    const std::vector<DevTool>& devTools() const { return developer_->tools; }
    const std::vector<SimulatorDevice>& simulatorDevices() const { return developer_->simulators; }
    const std::vector<SimulatorDevice>& runningSimulatorDevices() const {
        return developer_->runningSimulators;
    }
    const std::vector<SimulatorRuntime>& simulatorRuntimes() const { return developer_->runtimes; }
    const std::vector<ProjectGroup>& projectGroups() const { return developer_->projectGroups; }
    const std::map<std::string, GitWorktreeStatus>& devToolRepoStatusByPath() const {
        return developer_->repoStatusByPath;
    }

    // ---- Scan progress ----

    ScanPhase scanPhase() const { return scanPhase_; }
    CacheScanStage cacheScanStage() const { return cacheScanStage_; }
    bool isScanningAll() const { return isScanningAll_; }
    bool isScanningGeneral() const { return caches_->isScanningGeneral; }
    bool isScanningDeveloper() const { return developer_->isScanningDeveloper; }
    bool isScanningProjects() const { return developer_->isScanningProjects; }
    bool isEnrichingGeneral() const { return caches_->isEnriching; }
    bool isEnrichingDeveloper() const { return developer_->isEnriching; }
    const std::set<std::string>& pendingCacheSizePaths() const { return caches_->pendingSizePaths; }
    const std::set<std::string>& pendingDevToolSizeIDs() const {
        return developer_->pendingToolSizeIDs;
    }
    const std::set<std::string>& pendingProjectArtifactPaths() const {
        return developer_->pendingArtifactPaths;
    }
    bool hasSessionCacheScan() const { return hasSessionCacheScan_; }
    bool hasSessionGeneralScan() const { return caches_->hasSessionGeneralScan; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    // The note of an outcome that tells the user a clean was not recorded, and why.
    static std::string unrecordedCleanNote(const std::string& why);
    void clearErrorMessage();
    std::optional<std::chrono::system_clock::time_point> lastScanCompletedAt() const {
        return lastScanCompletedAt_;
    }
    std::optional<std::int64_t> lastScanSafeRecoverableBytes() const {
        return lastScanSafeRecoverableBytes_;
    }
    std::int64_t totalMovedToTrashBytes() const { return totalMovedToTrashBytes_; }
    // Adds bytes moved to the Trash to the lifetime total ("totalRecoveredBytes").
    // A single amount outside 1 to 2,000,000,000,000 bytes is ignored, and the
    // total never passes 10^15 nor goes below what it was.
    void addMovedToTrashBytes(std::int64_t bytes);
    const std::map<OverviewCategory, ScanRecord>& scanRecords() const { return scanRecords_; }
    // Whether the App Caches row still waits for the size of one of its folders.
    bool cacheItemHasPendingSize(const CacheItem& item) const;

    // ---- Full Disk Access ----

    bool hasFullDiskAccess() const { return hasFullDiskAccess_; }
    void refreshPermission();
    void applyFullDiskAccess(bool granted);
    // Records the current access under "access.lastKnownFullDiskAccess" and
    // answers whether this is a fresh grant: the recorded value was false and
    // access is granted now.
    bool consumeFullDiskAccessGrant(UserDefaults& defaults) const;
    // Asks off the main actor; changes nothing.
    MainTask<bool> probeFullDiskAccess();
    // Probes off the main actor and applies the answer, unless a later probe
    // was started meanwhile (its answer is the newer one).
    MainTask<void> refreshPermissionInBackground();
    bool cacheResultsNeedAccessRescan() const;
    bool hasSessionResults(ScanStep step) const;
    bool isLookDeeperPresented() const { return isLookDeeperPresented_; }
    void setLookDeeperPresented(bool presented);

    // ---- Selection ----

    const ScanSelection& scanSelection() const { return scanSelection_; }
    void setCacheSelected(const std::string& id, bool isSelected);
    void setAllCachesSelected(bool isSelected, const std::vector<std::string>& ids);
    void setDevToolSelected(const std::string& id, bool isSelected);
    void setSimulatorDeviceSelected(const UUID& id, bool isSelected);
    void setSimulatorRuntimeSelected(const std::string& id, bool isSelected);
    void setProjectArtifactSelected(std::ptrdiff_t groupIndex, std::ptrdiff_t artifactIndex,
                                    bool isSelected);
    void setProjectArtifactSelected(const std::string& groupID, const std::string& artifactID,
                                    bool isSelected);

    // ---- Exclusions and automatic safety ----

    const std::set<std::string>& userOverridePaths() const { return userOverridePaths_; }
    const std::set<std::string>& excludedPaths() const { return excludedPaths_; }
    const std::vector<ExcludedSimulatorRuntimeEntry>& excludedSimulatorRuntimes() const {
        return excludedSimulatorRuntimes_;
    }
    std::int64_t exclusionRevision() const { return exclusionRevision_; }
    void refreshExcludedPaths();
    void excludeFromScans(const CacheItem& item);
    void excludeFromScans(const DevTool& tool);
    void excludeFromScans(const SimulatorDevice& device);
    void excludeFromScans(const SimulatorRuntime& runtime);
    void excludeProjectArtifactFromScans(const std::string& groupID, const std::string& artifactID);
    void excludeProjectGroupFromScans(const std::string& groupID);
    void excludeFoldersFromScans(const std::vector<std::string>& folders);
    void resetCacheItemToAutomatic(const std::string& id);
    void resetDevToolToAutomatic(const std::string& id);
    void resetProjectArtifactToAutomatic(std::ptrdiff_t groupIndex, std::ptrdiff_t artifactIndex);
    void resetProjectArtifactToAutomatic(const std::string& groupID, const std::string& artifactID);

    // ---- Scans ----

    // The full scan: returns when the scan it started has ended.
    MainTask<void> scanAll();
    MainTask<void> scanGeneral();
    MainTask<void> scanDeveloper();

    // ---- Totals and records ----

    // The results object of one overview category.
    const CategoryResults& results(OverviewCategory category) const {
        return *results_.at(category);
    }
    CategoryTotals appCachesTotals() const { return caches_->totals(); }
    CategoryTotals devToolsTotals() const { return developer_->totals(); }
    CategoryTotals largeFilesTotals() const { return largeFileResults_->totals(); }
    CategoryTotals appsTotals() const { return totals(OverviewCategory::apps); }
    CategoryTotals leftoversTotals() const { return totals(OverviewCategory::leftovers); }
    CategoryTotals totals(OverviewCategory category) const { return results(category).totals(); }
    bool hasFinishedLists(OverviewCategory category) const;
    bool isSettled(OverviewCategory category) const;
    std::optional<std::int64_t> safeCleanupBytes(OverviewCategory category);
    std::int64_t categoryInputsRevision() const { return categoryInputsRevision_; }

    // ---- Overview figures ----

    OverviewCategoryPhase overviewPhase(OverviewCategory category) const;
    // The record that may stand in for the category's live figure.
    std::optional<ScanRecord> applicableRecord(OverviewCategory category) const;
    bool isShowingRecordedFigure(OverviewCategory category) const;
    bool overviewShowsRecordedFigures() const;
    // The disk's used space split into the categories and everything else;
    // kept and reused while its inputs stay the same. `reservedBytes` are free
    // blocks this user may not write: neither used nor free.
    const OverviewBreakdown& overviewBreakdown(std::int64_t totalBytes, std::int64_t freeBytes,
                                               std::int64_t reservedBytes = 0);
    // A category's live results as sized paths, in the order they claim space.
    std::vector<OverviewSizedItem> overviewSizedItems(OverviewCategory category) const;
    // ---- Everything else ----

    const std::optional<EverythingElseMeasurement>& everythingElseMeasurement() const {
        return everythingElseMeasurement_;
    }
    bool isMeasuringEverythingElse() const { return isMeasuringEverythingElse_; }
    EverythingElsePhase everythingElsePhase() const;
    // Takes the step out of the queue; a running measurement stops and the
    // previous complete one comes back.
    void stopEverythingElse();
    // The queue's everythingElse step: walks the disk into the published
    // measurement.
    MainTask<void> measureEverythingElse();
    // What the everything-else screen shows for the startup volume; nothing
    // before a measurement. Kept while its inputs stay the same.
    std::optional<EverythingElseBreakdown> everythingElseBreakdown(
        std::int64_t totalBytes, std::int64_t freeBytes, std::optional<std::int64_t> trashBytes,
        std::int64_t reservedBytes = 0);
    // The sized paths of the categories with live results, in claim order.
    std::vector<OverviewSizedItem> overviewLiveItemsInClaimOrder() const;

    OverviewPage overviewPage() const { return overviewPage_; }
    void setOverviewPage(OverviewPage page) { assign(overviewPage_, page); }
    // Opens the everything-else page on the Overview tab and asks for the
    // measurement unless this run already has one.
    void showEverythingElsePage();
    void showOverviewSummary();
    // A new walk, even when one was made before.
    void measureEverythingElseAgain();
    // The advice for a measured folder, from this run's measurement (the
    // command-line tools only while Full Disk Access is granted).
    std::optional<EverythingElseFolderHint> everythingElseFolderHint(
        const EverythingElseFolder& folder) const;
    // Carries out a hint's action: opens the app or the address, or switches tabs.
    void performEverythingElseHint(const EverythingElseFolderHint::Action& action);
    // The large-file size and age filter in force (read from the settings by
    // the large-file subsystem); without it a filtered large-file record
    // never stands in.
    std::function<LargeFileFilterSnapshot()> currentLargeFileFilter;

    // ---- App folders and suites ----

    const std::vector<InstalledApp>& installedApps() const { return installedApps_; }
    // Every assignment lets the suites be regrouped.
    void setInstalledApps(std::vector<InstalledApp> apps);
    bool hasCompletedInstalledAppsScan() const { return hasCompletedInstalledAppsScan_; }
    void setHasCompletedInstalledAppsScan(bool value) { hasCompletedInstalledAppsScan_ = value; }
    bool isScanningInstalledApps() const { return isScanningInstalledApps_; }
    void setIsScanningInstalledApps(bool value) { isScanningInstalledApps_ = value; }
    // The app-folder roots last read, in their order.
    const std::vector<std::string>& lastAppFolderRoots() const { return lastAppFolderRoots_; }
    const AppFolderPaths& appFolderPaths() const { return appFolderPaths_; }
    const std::vector<AppSuiteGroup>& appSuiteGroups() const { return appSuiteGroups_; }
    // Watches drives being mounted and unmounted and reads the first roots.
    void startWatchingAppFolderDrives();
    // After the user's folder list changed: new roots, the watch agent told,
    // the apps scanned again when they were scanned already.
    void appFoldersChanged();
    // After a drive came or went: a rescan when the roots changed.
    void driveMountsChanged();
    // Re-reads the folder configuration (after each installed-app scan).
    void refreshAppFolderPaths();
    AppFolderSummary appFolderSummary() const;
    // Regroups the suites, debounced, when the apps or the roots changed.
    void appSuiteInputsDidChange();
    struct SuiteContext {
        std::vector<AppSuiteGroup> groups;
        std::vector<InstalledApp> apps;
    };
    // The suites a selection of apps touches, and all their installed members.
    SuiteContext suiteContext(const std::set<std::string>& appIDs) const;

    // ---- Removing apps ----

    const UninstallState& uninstall() const { return uninstall_; }
    // Unticks a ticked app (installed or not); ticks only an installed one.
    void toggleAppSelected(const std::string& id);
    // A whole suite at once: ticking skips ids of no installed app.
    void setAppsSelected(const std::vector<std::string>& ids, bool selected);
    // The selection becomes exactly this app, listed or not yet: a request
    // from outside names the app before the list may hold it.
    void selectOnlyApp(const std::string& id);
    // The ticked installed apps, in installed order.
    std::vector<InstalledApp> selectedApps() const;
    std::int64_t selectedAppsRemovableBytes() const;
    // The measured total, else the bundle's size.
    std::int64_t removableBytes(const InstalledApp& app) const;
    bool hasMeasuredAllRemovableTotals() const;
    bool hasFinishedMeasuringApps() const;
    // The apps step of the scan queue: lists the installed apps, then starts
    // measuring what removing each would free (app by app, in list order).
    MainTask<void> scanInstalledApps();
    // Scans unless a scan runs or one finished with every total measured.
    MainTask<void> scanInstalledAppsIfNeeded();
    // The running measurement of the removable totals.
    const TaskHandle& removableTotalsTask() const { return removableTotalsTask_; }
    // Builds the review plan of the ticked apps; silent while a plan is being
    // built or something deletes.
    MainTask<void> requestUninstallSelectedApps();
    void dismissUninstallPlan();
    // Closes the review and runs the plan to its end: running apps are asked
    // to quit, casks go through Homebrew, bundles and then the leftovers no
    // staying app uses go to the Trash, and one cleaning is recorded.
    MainTask<void> confirmUninstallPlan(UninstallPlan plan);
    // Takes the rows of everything at or inside the deleted (standardized)
    // paths out of every result list.
    void removeTrashedRowsEverywhere(const std::set<std::string>& deletedPaths);
    // Closes the review and opens a suite's own uninstaller app.
    void openSuiteUninstaller(const std::string& bundlePath);

    // ---- The App Uninstaller tab ----

    const UninstallerNavigation& uninstallerNavigation() const { return uninstallerNavigation_; }
    UninstallSection uninstallSection() const { return uninstallerNavigation_.section; }
    void setUninstallSection(UninstallSection section);
    const std::optional<UninstallerFocus>& uninstallerFocus() const {
        return uninstallerNavigation_.focus;
    }
    void setUninstallerFocus(std::optional<UninstallerFocus> focus);
    void setOpenGridAppGroupID(std::optional<std::string> id);
    void setExpandedListAppGroupIDs(std::set<std::string> ids);

    // ---- Scan queue ----

    const ScanQueueState& scanQueue() const { return scanQueue_; }
    void scanEverything();
    void requestScanIfNeeded(const std::vector<ScanStep>& steps);
    void requestScan(const std::vector<ScanStep>& steps);
    void startLaunchScans();
    void scanAfterAccessGranted();
    void stopScans();
    bool isScanQueued(ScanStep step) const { return scanQueue_.isQueued(step); }
    MainTask<void> waitUntilSettled(ScanStep step);
    MainTask<void> scanThroughQueue(ScanStep step, bool forced);
    // Runs `body` while no queue loop runs or starts. A caller cancelled while
    // it waits for the queue gets nothing and its body never runs.
    // Answers whether the body ran.
    MainTask<bool> withScanQueueHeld(std::function<MainTask<void>()> body);
    double cacheStepPatience() const { return cacheStepPatience_; }
    void setCacheStepPatience(double seconds) { cacheStepPatience_ = seconds; }
    bool isUninstallingVorlo() const { return isUninstallingVorlo_; }
    // Called when the scan queue runs empty after a "Scan Everything" whose
    // categories all have fresh records: the scan-finished sound.
    std::function<void()> playScanFinishedSound;

    // ---- Tasks, for callers that wait (the rescan before a safe cleanup) ----

    const TaskHandle& scanTask() const { return scanTask_; }
    const TaskHandle& projectDiscoveryTask() const { return projectDiscoveryTask_; }
    // Waits for `task` or `patienceSeconds`, whichever ends first.
    static MainTask<void> waitForStep(TaskHandle task, double patienceSeconds);

    // The scans' generation: raised by every full, General or Developer scan.
    std::int64_t scanGeneration() const { return scanGeneration_; }
    // Root tasks still alive (for tests and the benchmark).
    std::size_t liveTaskCount() const { return tasks_.liveTaskCount(); }
    // Flushes published so far and events they carried (for the benchmark).
    std::int64_t flushCount() const { return flushCount_; }
    std::int64_t flushedEventCount() const { return flushedEventCount_; }

    // ---- Deletion candidates ----

    // The candidates of the current selection, merged and largest first.
    std::vector<DeletionCandidate> deletionCandidates() const;
    // The fixed sheet list when set, else the live candidates.
    std::vector<DeletionCandidate> deletionCandidatesForSheet() const;
    std::int64_t selectedCount() const;
    std::int64_t selectedTotalBytes() const;
    // Ids of the candidates removed outright rather than moved to the Trash.
    std::set<std::string> permanentlyDeletedCandidateIDs(
        const std::vector<DeletionCandidate>& candidates) const;

    // ---- Manual clean ----

    bool isDeleting() const { return isDeleting_; }
    bool showDeletionSheet() const { return showDeletionSheet_; }
    // The page header's clean action; a fixed list replaces the live one.
    void presentDeletionSheet(std::optional<std::vector<DeletionCandidate>> fixedCandidates = {});
    const std::optional<std::vector<DeletionCandidate>>& deletionSheetCandidates() const {
        return deletionSheetCandidates_;
    }
    const std::optional<DeletionReport>& lastDeletionReport() const { return lastDeletionReport_; }
    void clearLastDeletionReport() { assign(lastDeletionReport_, std::optional<DeletionReport>()); }
    const std::shared_ptr<DeletionSession>& manualDeletionSession() const {
        return manualDeletionSession_;
    }
    std::optional<std::int64_t> onboardingCelebrationMovedToTrashBytes() const {
        return onboardingCelebrationMovedToTrashBytes_;
    }
    bool showMissingLockfileFriction() const { return showMissingLockfileFriction_; }
    bool showUncommittedGitFriction() const { return showUncommittedGitFriction_; }
    bool showHighRiskDeletionSecondConfirm() const { return showHighRiskDeletionSecondConfirm_; }

    void dismissDeletionSheet();
    void userConfirmedDeletionFromPrimarySheet();
    std::string highRiskDeletionSecondConfirmMessage() const;
    void confirmHighRiskDeletionSecondStep();
    void cancelHighRiskDeletionSecondStep();
    void acknowledgeMissingLockfileRisk();
    std::string uncommittedGitFrictionMessage() const;
    void acknowledgeUncommittedGitRisk();
    void cancelDeletionFrictionFlow();
    void dismissManualDeletionSession();
    // The onboarding celebration was seen: its bytes are cleared and it leaves.
    void dismissOnboardingCelebration() {
        assign(onboardingCelebrationMovedToTrashBytes_, std::optional<std::int64_t>());
    }
    bool mayStartSafeClean(CleanupTrigger trigger) const;
    // The staged clean's task (the frictions start it), for callers that wait.
    const TaskHandle& stagedDeletionTask() const { return stagedDeletionTask_; }

    // ---- Retries ----

    // Retries one failure of `session`; the bytes freed when the item is gone
    // now, nothing otherwise.
    MainTask<std::optional<std::int64_t>> retryCleanFailure(
        CleanFailureItem item, std::shared_ptr<DeletionSession> session);
    // Retries failed leftovers of a macOS installation together: they move
    // only through the privileged helper, which is asked for while it is
    // off. The bytes freed, or nothing.
    MainTask<std::optional<std::int64_t>> retryInstallLeftoverFailures(
        std::vector<CleanFailureItem> items, std::shared_ptr<DeletionSession> session);

    // ---- Safe cleanup ----

    std::vector<DeletionCandidate> manualSafeCleanupCandidates(bool includingProjects);
    const SafeCleanupSummary& safeCleanupSummary();
    std::int64_t safeRecoverableBytes() { return safeCleanupSummary().totalBytes(); }
    MainTask<ScheduledCleaningSummary> performManualSafeCleanNow(
        std::optional<std::vector<DeletionCandidate>> pinnedCandidates,
        std::shared_ptr<DeletionProgressBuffer> progressBuffer);
    // A scheduled run: nothing when the preferences have scheduled cleaning off.
    MainTask<ScheduledCleaningSummary> performScheduledClean(
        const ScheduledCleaningPreferenceStore& preferences);

    // ---- Interactive safe cleanup ----

    // Starts the overview's safe cleanup; its summary when it ends, or
    // nothing when it did not start.
    std::optional<MainFuture<ScheduledCleaningSummary>> cleanSafeItemsFromOverview(
        bool reduceMotion);
    bool beginInteractiveSafeCleanup(const std::vector<DeletionCandidate>& candidates,
                                     bool reduceMotion, bool presentsLiveSession);
    void completeInteractiveSafeCleanup(const ScheduledCleaningSummary& summary);
    void cancelInteractiveSafeCleanup();
    bool isInteractiveSafeCleanupInProgress() const;
    bool isVisuallyRemovedBySafeCleanup(const std::vector<std::string>& paths) const;
    const std::set<std::string>& interactiveSafeCleanupTargetPaths() const {
        return interactiveSafeCleanupTargetPaths_;
    }
    const std::set<std::string>& interactiveSafeCleanupRemovedPaths() const {
        return interactiveSafeCleanupRemovedPaths_;
    }
    std::optional<std::int64_t> interactiveSafeCleanupMovedToTrashBytes() const {
        return interactiveSafeCleanupMovedToTrashBytes_;
    }
    const std::shared_ptr<DeletionSession>& interactiveSafeCleanupSession() const {
        return interactiveSafeCleanupSession_;
    }
    // The live interactive cleanup's progress buffer; nothing otherwise.
    const std::shared_ptr<DeletionProgressBuffer>& interactiveSafeCleanupProgressBuffer() const {
        return interactiveSafeCleanupProgressBuffer_;
    }
    // The message a refused or empty interactive cleanup leaves for the user.
    static std::string anotherCleanRunningMessage();

    // ---- Last scan ----

    // The rows restored from the previous scan, kept apart from the live lists.
    const LastScanRows& lastScanRows() const { return lastScanRows_; }
    const std::set<std::string>& lastScanForgottenPaths() const { return lastScanForgottenPaths_; }
    const std::set<LastScanSection>& lastScanSavable() const { return lastScanSavable_; }
    const std::set<LastScanSection>& lastScanDirty() const { return lastScanDirty_; }
    bool hasPendingLastScanWrite() const { return static_cast<bool>(lastScanWriteTask_); }
    // Restores the previous scan's rows once at launch: the file is read and
    // filtered off the main actor.
    MainTask<void> loadLastScan();
    // The snapshot without every row location the app may not show now: in a
    // protected place, unreadable with `access`, excluded from scans, gone
    // (`isGone`; when empty, a look at the disk), or an excluded simulator runtime.
    static std::optional<LastScanSnapshot> readableLastScan(
        std::optional<LastScanSnapshot> snapshot, ScanAccess access, const std::string& home,
        const std::function<bool(const std::string&)>& isGone);
    // Takes matching locations and rows out of the restored rows.
    void removeLastScanRows(const std::function<bool(const std::string& path)>& matches);
    // Remembers `paths` until the app quits and removes them from the file.
    void forgetInLastScanFile(const std::set<std::string>& paths);
    // The live lists of the given sections in their saved form.
    LastScanSnapshot makeLastScanSnapshot(const std::set<LastScanSection>& sections) const;
    // The app uninstalls itself: no more writes, and a save already handed
    // over has finished when this returns.
    void holdLastScanWrites();
    // The app quits: pending changes are written now and on disk on return.
    void flushLastScanWrites();
    void setUninstallingVorlo(bool uninstalling) { assign(isUninstallingVorlo_, uninstalling); }
    // ---- Large files ----

    const std::vector<LargeFile>& largeFiles() const { return largeFileResults_->rows; }
    std::int64_t largeFilesRevision() const { return largeFileResults_->revision; }
    const std::optional<LargeFileScanSummary>& largeFileScanSummary() const {
        return largeFileResults_->summary;
    }
    // The raw value of the category chip the Large Files tab shows.
    const std::string& largeFileCategoryFilter() const { return largeFileResults_->categoryFilter; }
    void setLargeFileCategoryFilter(std::string rawValue);
    bool isScanningLargeFiles() const { return largeFileResults_->isScanningLargeFiles; }
    bool hasCompletedLargeFileScan() const { return largeFileResults_->hasCompletedScan; }
    const std::optional<LargeFileFilterSnapshot>& completedLargeFileFilter() const {
        return largeFileResults_->completedFilter;
    }
    std::int64_t largeFileScanGeneration() const { return largeFileResults_->scanGeneration; }
    // No rows, and no scan of this run of the app has finished with the
    // current size and age settings.
    bool isAwaitingFirstLargeFileScan() const;
    // The large-file record, when its scan ran with the current settings.
    std::optional<ScanRecord> largeFilesRecordForCurrentFilter() const;
    const LargeFileSelection& largeFileSelection() const { return largeFileResults_->selection; }
    const LargeFileDuplicateIndex& largeFileDuplicates() const {
        return largeFileResults_->duplicates;
    }
    const TaskHandle& duplicateScanTask() const { return duplicateScanTask_; }

    // Scans unless a scan runs or one completed in this run of the app.
    MainTask<void> scanLargeFilesIfNeeded();
    // A new large-file scan; returns when it has ended.
    MainTask<void> scanLargeFiles();

    void setLargeFileSelected(const std::string& id, bool isSelected);
    void setAllLargeFilesSelected(bool isSelected, const std::vector<std::string>& ids);
    std::vector<LargeFile> selectedLargeFiles() const;
    std::vector<LargeFile> selectedTrashableLargeFiles() const;
    std::int64_t selectedLargeFileCount() const;
    std::int64_t selectedLargeFileBytes() const;
    std::vector<LargeFile> selectedRemovableDownloads() const;
    bool hasRemovableDownloads() const;
    // The duplicate sets every copy of which is among `ids`, in the index's order.
    std::vector<DuplicateGroup> duplicateGroupsFullyConsumedBy(
        const std::set<std::string>& ids) const;
    void excludeLargeFileFromScans(const LargeFile& file);
    void excludeLargeFileFolderFromScans(const LargeFile& file);

    // ---- Duplicate cleanup and download removal ----

    const std::optional<DuplicateCleanupRequest>& pendingDuplicateCleanup() const {
        return pendingDuplicateCleanup_;
    }
    const std::optional<RemoveDownloadRequest>& pendingRemoveDownload() const {
        return pendingRemoveDownload_;
    }
    const std::optional<RemoveDownloadResult>& removeDownloadResult() const {
        return removeDownloadResult_;
    }
    // Offers the duplicate sets visible under the search for cleanup.
    void requestDuplicateCleanup(const std::string& searchQuery);
    // Keeps one copy of each set (the chosen one, else the proposed one) and
    // moves the others to the Trash. A set whose keeper is not one of its
    // copies, or whose keeper changed or went since its contents were
    // compared, is left whole; a copy that changed is left in place. Both are
    // reported in the outcome.
    MainTask<void> confirmDuplicateCleanup(std::map<std::string, std::string> keeperByGroupID);
    void dismissDuplicateCleanup();
    // One row (nothing: the selection).
    void requestRemoveDownloads(const std::optional<LargeFile>& file);
    MainTask<void> confirmRemoveDownloads();
    void dismissRemoveDownloads();
    void dismissRemoveDownloadResult();

    // ---- Large-file deletion ----

    bool showLargeFileDeletionSheet() const { return showLargeFileDeletionSheet_; }
    // The rows the open sheet shows: the trashable selection when it opened.
    const std::vector<LargeFile>& largeFileDeletionSheetFiles() const {
        return largeFileDeletionSheetFiles_;
    }
    // The sets the open sheet's rows take whole: its warnings follow what it
    // shows, not the selection behind it.
    std::vector<DuplicateGroup> largeFileDeletionSheetConsumedGroups() const;
    void presentLargeFileDeletionSheet();
    void dismissLargeFileDeletionSheet();
    // Moves exactly the rows the sheet showed.
    MainTask<void> confirmLargeFileDeletion();

    // What one run of user-chosen files hands to the deleter.
    struct UserSelectedDeletion {
        std::vector<std::string> urls;
        std::unordered_map<std::string, std::string> pathToDisplayName;
        std::unordered_map<std::string, std::int64_t> pathToExpectedSizeBytes;
        std::set<std::string> aiModelPaths;
        std::set<std::string> privilegedEligiblePaths;
        std::int64_t totalBytes = 0;
        CleanupSource source = CleanupSource::largeFiles;
        // Takes the standardized paths that were deleted.
        std::function<void(const std::set<std::string>&)> removeRows;
        std::string failureMessage;
        std::function<void()> beforeFailureCloses;
        // Items the caller already decided to leave, told to the user with
        // the run's outcome.
        std::vector<SkippedDeletionItem> skippedBeforeRun;
    };
    // Runs one deletion of user-chosen files with a live session, adds the
    // moved bytes to the lifetime total and records it in history and ledger.
    // The caller has filtered the items and claimed the clean.
    MainTask<void> runUserSelectedDeletion(UserSelectedDeletion deletion);
    // Takes out the large-file rows a deletion of user-chosen files cleared.
    void removeUserSelectedRows(const std::set<std::string>& deletedPaths);
    void removeClearedLargeFileRows(const std::vector<LargeFile>& files);

    // ---- Leftovers of removed apps ----

    // Largest first.
    const std::vector<UninstallItem>& orphanLeftovers() const { return leftovers_->rows; }
    bool isScanningOrphans() const { return leftovers_->isScanningOrphans; }
    bool hasCompletedOrphanScan() const { return leftovers_->hasCompletedOrphanScan; }
    const std::set<std::string>& orphanSelectedIDs() const { return leftovers_->selectedIDs; }
    const std::optional<OrphanCleanupPlan>& orphanCleanupPlan() const {
        return leftovers_->cleanupPlan;
    }
    // Scans unless a scan runs or one completed; neither without Full Disk Access.
    MainTask<void> scanOrphanLeftoversIfNeeded();
    MainTask<void> scanOrphanLeftovers();
    // Unticks a ticked row (listed or not); ticks only a listed one.
    void toggleOrphanSelected(const std::string& id);
    void setAllOrphansSelected(bool selected, const std::vector<std::string>& ids);
    std::int64_t selectedOrphanBytes() const;
    int selectedOrphanCount() const;
    // Where the overview's leftovers card leads: the installed apps once a
    // finished scan found no leftovers, else the leftovers.
    UninstallSection overviewLeftoversSection() const;
    // The leftover scan runs, or waits in the queue.
    bool isLeftoversScanPending() const;
    // Publishes the review of the ticked rows; silent while something deletes.
    void requestOrphanCleanup();
    // Cleans the plan's ticked rows that still belong to no app installed or
    // running now; the others stay and the user is told whose they are.
    MainTask<void> confirmOrphanCleanup(OrphanCleanupPlan plan);
    void cancelOrphanCleanup();

    // ---- Leftovers of an app removed outside the app ----

    const std::optional<RemovedAppLeftoverPlan>& removedAppLeftoverPlan() const {
        return removedAppLeftoverPlan_;
    }
    // The removed-app watch shows (or withdraws) a review.
    void setRemovedAppLeftoverPlan(std::optional<RemovedAppLeftoverPlan> plan);
    // Drops a vanished app from the app lists and the last scan; nothing
    // while its bundle is still there.
    void forgetRemovedApp(const std::string& bundleURL);
    // The leftovers only the removed app used; nothing when none is left.
    MainTask<std::optional<RemovedAppLeftoverPlan>> removedAppLeftoverPlan(
        InstalledApp app, std::vector<InstalledApp> survivors,
        std::optional<std::string> trashedBundleURL);
    // Looks again whether the app is back and what other apps claim, then
    // cleans the rest of the ticked leftovers.
    MainTask<void> confirmRemovedAppLeftovers(RemovedAppLeftoverPlan plan);
    void cancelRemovedAppLeftovers();
    // Each answers and resets its mark: the review was put off for another
    // clean; the last leftover cleanup failed as a whole.
    bool takeRemovedAppReviewHeldForAnotherClean();
    bool takeLeftoverCleanupFailure();

    // ---- Command-line tools ----

    const CommandLineToolScanResult& commandLineTools() const { return commandLineTools_.tools; }
    bool isScanningCommandLineTools() const { return commandLineTools_.isScanning; }
    bool hasCompletedCommandLineToolScan() const { return commandLineTools_.hasCompletedScan; }
    const std::set<std::string>& commandLineToolSelectedIDs() const {
        return commandLineTools_.selectedIDs;
    }
    const std::optional<CommandLineToolRemovalPlan>& commandLineToolRemovalPlan() const {
        return commandLineTools_.removalPlan;
    }
    MainTask<void> scanCommandLineToolsIfNeeded();
    MainTask<void> scanCommandLineTools();
    // The command-line tool scan runs, or waits in the queue.
    bool isCommandLineToolsScanPending() const;
    void toggleCommandLineToolSelected(const std::string& id);
    // Adds (or removes) exactly the given identities; others stay as they are.
    void setAllCommandLineToolsSelected(bool selected, const std::vector<std::string>& ids);
    // The ticked rows of each kind, in row order.
    std::vector<StandaloneCommandLineTool> selectedCommandLineTools() const;
    std::vector<PackageManagerTool> selectedPackageManagerTools() const;
    std::int64_t selectedCommandLineToolBytes() const;
    // A new review of the ticked tools replaces any plan.
    void requestCommandLineToolRemoval();
    // Closes the review, unless its removal is under way.
    void closeCommandLineToolRemoval();
    // Stops the tools' launch agents, refuses while a process uses a tool,
    // then moves the standalone tools to the Trash and has the package
    // managers remove theirs, one by one.
    MainTask<void> confirmCommandLineToolRemoval();

    // ---- Activity ----

    bool isManualCleaningInProgress() const;
    bool isReviewingOrCleaning() const;
    bool isShowingReviewOrCleaning() const;
    bool isAnotherSheetOpen() const;

    // ---- Self-uninstall ----

    // The model the self-uninstall sheet shows; none closes the sheet.
    const std::shared_ptr<SelfUninstaller>& selfUninstall() const { return selfUninstall_; }
    void setSelfUninstall(std::shared_ptr<SelfUninstaller> model);
    bool isPreparingSelfUninstall() const { return isPreparingSelfUninstall_; }
    // Loads the given model (none: the live one) and shows it, unless another
    // sheet is open or a self-uninstall is shown or being prepared.
    MainTask<void> openSelfUninstall(std::shared_ptr<SelfUninstaller> model = nullptr);
    void presentSelfUninstall();
    // Gone once the store is: what a long-lived hook holds instead of the store.
    std::weak_ptr<bool> lifetime() const { return alive_; }

  private:
    // ---- Change tracking ----
    template <class Results>
    Results* addResults(std::unique_ptr<Results> results) {
        auto* typed = results.get();
        results_[typed->category()] = std::move(results);
        return typed;
    }
    void didChange();
    void setCacheItems(CacheRowList items);
    // The same, for a flush's rows when `flushed` tells which rows it made
    // anew and which ids it changed (the rest were shown before).
    void publishCacheItems(CacheRowList items, const StagedCacheRows::Flushed* flushed);
    void setDevTools(std::vector<DevTool> tools);
    void setSimulatorDevices(std::vector<SimulatorDevice> devices);
    void setRunningSimulatorDevices(std::vector<SimulatorDevice> devices);
    void setSimulatorRuntimes(std::vector<SimulatorRuntime> runtimes);
    void setProjectGroups(std::vector<ProjectGroup> groups);
    void setDevToolRepoStatusByPath(std::map<std::string, GitWorktreeStatus> statuses);
    void setDeveloperEnrichmentCount(std::int64_t count);
    void setHasFullDiskAccess(bool granted);
    template <class T>
    void assign(T& member, T value) {
        member = std::move(value);
        didChange();
    }
    void invalidateSafeCleanupSummary() {
        cachedSafeCleanupSummary_.reset();
        ++safeCleanupInputsRevision_;
    }
    // A live list changed. `newCacheRows`, for App Caches, names the rows
    // that are new or changed since the last change: only they can withdraw
    // restored rows.
    void lastScanListDidChange(LastScanSection section,
                               const std::vector<const CacheItem*>* newCacheRows = nullptr);
    void categoryInputsDidChange();
    MainTask<void> refreshScanRecordsLater();
    void dropRowsLockedByRevokedAccess();
    bool isReadableWithoutFullDiskAccess(const std::string& path);
    ScanAccess currentScanAccess();

    // ---- Last scan ----
    void lastScanListsStarted(const std::vector<LastScanSection>& sections);
    void lastScanListsFinished(const std::vector<LastScanSection>& sections, bool savable);
    void confirmLastScanRows(LastScanSection section);
    void confirmLastScanCacheRows(const std::vector<const CacheItem*>& newRows);
    void setLastScanRows(LastScanRows rows);
    void lastScanRowsDidChange(bool appsChanged);
    void scheduleLastScanWrite();
    MainTask<void> delayedLastScanWrite();
    void writeLastScanNow();
    // The dirty sections that may be written, taken off the dirty set.
    std::set<LastScanSection> takeDueLastScanSections();
    // The delayed write's capture: a slice of rows at a time, letting the
    // main actor run between slices.
    MainTask<void> writeLastScanInSlices();
    // Converts up to `limit` more rows of the section's live list into
    // `into`, from row `next` on; whether the list is done.
    bool captureLastScanRows(LastScanSection section, LastScanSnapshot& into, std::size_t& next,
                             std::size_t limit) const;

    // ---- Full scan ----
    MainTask<void> runFullScan(std::int64_t generation, ScanAccess access);
    MainTask<void> runFullScanTask(std::int64_t generation, ScanAccess access);
    MainTask<void> runGeneralScan(std::int64_t generation, ScanAccess access, bool inFullScan);
    MainTask<void> runDeveloperScan(std::int64_t generation, ScanAccess access, bool inFullScan);
    MainTask<void> cancellingIndicator(std::int64_t generation);
    MainTask<void> hideCompletedPhaseLater(std::int64_t generation);
    void supersedeFullScan();
    void clearGeneralScanState();
    void clearDeveloperScanState();
    // Dates the finished scan and stamps its records, once the safe-cleanup
    // summary they carry is worked out.
    MainTask<void> finishScan(std::int64_t generation);
    bool isCurrent(std::int64_t generation) const;
    void startProjectDiscovery(std::int64_t generation, ScanAccess access);
    MainTask<void> runProjectDiscovery(std::int64_t generation, ScanAccess access);
    template <class Event>
    void releaseStream(ScanEventStream<Event>& stream);
    // What the App Caches and developer runs do first: clear the last error,
    // mark the half as scanning with this access, and (outside a full scan)
    // start the git checks afresh.
    void beginCategoryScanRun(bool& isScanning, std::optional<ScanAccess>& resultsAccess,
                              ScanAccess access, bool inFullScan);
    // And last: stop the buffer's pending flush and the stream, and clear the
    // scanning mark unless a newer scan owns it.
    template <class Event>
    void endCategoryScanRun(TaskHandle& debounceTask, ScanEventStream<Event>& stream,
                            std::int64_t generation, bool& isScanning);
    void persistLastScanSafeRecoverableBytes();

    // ---- Coalescing ----
    void scheduleFlush(const std::shared_ptr<ScanCoalesceBuffer>& buffer, std::int64_t generation,
                       std::function<void(VorloStore&)> flush);
    MainTask<void> delayedFlush(std::weak_ptr<ScanCoalesceBuffer> buffer, std::int64_t generation,
                                std::function<void(VorloStore&)> flush, MainActor::Duration delay);
    void scheduleCacheScanFlush(const std::shared_ptr<CacheScanCoalesceBuffers>& buffer,
                                std::int64_t generation);
    void scheduleDeveloperScanFlush(const std::shared_ptr<DeveloperScanCoalesceBuffers>& buffer,
                                    std::int64_t generation);
    void scheduleProjectGroupFlush(const std::shared_ptr<ProjectGroupCoalesceBuffers>& buffer,
                                   std::int64_t generation);
    void flushCacheScanBuffers(CacheScanCoalesceBuffers& buffer, bool animate);
    void flushDeveloperScanBuffers(DeveloperScanCoalesceBuffers& buffer, bool animate);
    void flushProjectGroupBuffers(ProjectGroupCoalesceBuffers& buffer, bool animate);

    // ---- Publishing ----
    void flushCacheScanBuffers(std::vector<CacheItem> found, CacheSizeUpdates sizes, bool animate);
    // The standardized paths of the detected developer tools, which the
    // Developer Tools tab shows instead of App Caches.
    std::unordered_set<std::string> claimedDeveloperPaths() const;
    void reconcileCrossTabCacheDuplicates();
    void flushDeveloperScanBuffers(DeveloperScanSnapshot snapshot, bool animate);
    void flushProjectGroupBuffers(std::vector<ProjectGroup> groups, bool animate);

    // ---- Exclusions ----
    void refreshUserOverridePaths();
    void writeExclusion(const std::string& path, const std::string& displayName);
    // Removes the override of `path`; a failed save is told to the user.
    void removeUserOverride(const std::string& path);
    void pruneExcludedResults();
    void removeScanRows(const std::function<bool(const std::string& path)>& matches);
    SafetyInfo resolvedAutomaticSafety(const CacheItem& item) const;
    std::optional<std::pair<std::size_t, std::size_t>> projectArtifactIndices(
        const std::string& groupID, const std::string& artifactID) const;

    // ---- Hydration ----
    MainTask<void> hydrateCacheSafetyMetadataParallel(std::int64_t generation);
    MainTask<void> hydrateDeveloperToolRepoStatusesParallel(std::int64_t generation);
    MainTask<void> hydrateDeveloperGitStatusesParallel(std::int64_t generation);
    void refreshExclusionListsIfChanged();

    // ---- Totals and records ----
    void stampScanRecords(const std::vector<OverviewCategory>& categories,
                          std::chrono::system_clock::time_point date,
                          std::optional<LargeFileFilterSnapshot> largeFileFilter);
    void saveScanRecord(const ScanRecord& record, OverviewCategory category);
    SafeCleanupSummary computeSafeCleanupSummary() const;
    // Works out the safe-cleanup summary (when none is kept) a slice of cache
    // rows a turn, keeping it only when nothing it counted changed meanwhile.
    MainTask<void> settleSafeCleanupSummary();

    // ---- Deletion candidates ----
    std::map<std::string, std::string> simulatorRuntimeIDsByPath() const;
    bool confirmationRemovesSimulators(const std::vector<DeletionCandidate>& candidates) const;

    // ---- Manual clean ----
    // How a finished run is recorded: history (optional) and ledger, under one id.
    struct Recording {
        CleanupTrigger trigger = CleanupTrigger::manual;
        CleanupSource source = CleanupSource::clean;
        bool addToHistory = true;
    };
    // One batch for the deleter: standardized paths and their maps.
    struct DeletionBatch {
        std::vector<std::string> urls;
        std::unordered_map<std::string, std::string> pathToDisplayName;
        std::unordered_map<std::string, std::int64_t> pathToExpectedSizeBytes;
        std::unordered_map<std::string, std::string> simulatorRuntimeIDsByPath;
        std::int64_t totalBytes = 0;
    };
    // Writes the history entry (when asked) and the ledger session of a run
    // under one new id; a run that removed nothing leaves no record. Runs off
    // the main actor, in the work that ran the deleter.
    // Records a removal run; returns why it could not be recorded (nothing
    // when it was, or when nothing was removed). A run that kept a journal is
    // recorded under the journal's id, and the journal goes once it is.
    static std::optional<std::string> recordCleanup(CleanupHistoryStore& history,
                                                    CleanupLedgerStore& ledger,
                                                    const DeletionReport& report,
                                                    const Recording& recording,
                                                    CleanupJournal* journal = nullptr);
    // The journal a recorded run keeps while it removes, beside the history;
    // none when it cannot be made.
    static std::shared_ptr<CleanupJournal> journalFor(const CleanupHistoryStore& history,
                                                      const Recording& recording);
    static RemovalNoticeCallback journalIntake(const std::shared_ptr<CleanupJournal>& journal);

    static DeletionBatch batchOf(const std::vector<DeletionCandidate>& candidates);
    // Runs the deleter off the main actor and records what it removed there;
    // nothing when the deleter gave up.
    MainTask<std::optional<DeletionReport>> deleteAndRecord(DeletionBatch batch,
                                                            std::optional<Recording> recording,
                                                            DeletionProgressCallback onProgress);
    void beginManualDeletionPipeline(std::vector<DeletionCandidate> candidates);
    void runPostConfirmationFrictionPipeline();
    void continueAfterLockfileFriction();
    void startStagedDeletion();
    MainTask<void> executeStagedDeletion(CleanupTrigger trigger);
    bool claimConfirmedCleanOrExplain();
    bool passesCleanFilters(const DeletionCandidate& candidate, ScanAccess access) const;
    void deselectSkippedItems(const std::vector<SkippedDeletionItem>& skipped);
    void publishOnboardingCelebrationIfNeeded(std::int64_t movedToTrashBytes);
    bool onboardingCelebrationPending() const;
    double secondsSince(VavezClock::Instant start) const;
    void setIsDeleting(bool deleting) { assign(isDeleting_, deleting); }

    // ---- Removing cleaned rows ----
    void reflectDeletionReportInScanState(const DeletionReport& report);

    // ---- Removing apps: steps other removal roads share ----
    // What one move of user-chosen items hands to the deleter; maps and sets
    // are keyed by standardized path, the urls are as stored.
    struct UserSelectedMove {
        std::vector<std::string> urls;
        std::unordered_map<std::string, std::string> pathToDisplayName;
        std::unordered_map<std::string, std::int64_t> pathToExpectedSizeBytes;
        std::set<std::string> privilegedEligiblePaths;
        std::set<std::string> privilegedBundlePaths;
    };
    // Moves the items off the main actor; nothing when the deleter gave up.
    MainTask<std::optional<DeletionReport>> moveUserSelected(UserSelectedMove move,
                                                             DeletionProgressCallback onProgress);
    // The report of a move that gave up: every item failed for an unknown reason.
    static DeletionReport unmovedReport(const UserSelectedMove& move);
    // Writes the history entry (when asked) and the ledger session off the
    // main actor and returns once both are on disk; why they could not be.
    MainTask<std::optional<std::string>> recordRemoval(DeletionReport report, Recording recording);
    // The app groups the apps' code claims, read off the main actor (nothing
    // unless a leftover is a group container).
    MainTask<AppGroupClaims> appGroupClaimsFor(std::vector<InstalledApp> apps,
                                               const std::vector<UninstallItem>& leftovers);

    // ---- Removing apps: the installed-app scan ----
    struct AppTotalsProgress;
    bool isCurrentAppsScan(std::int64_t generation) const;
    void stopAppsListing(std::int64_t generation);
    MainTask<void> runRemovableTotals(std::int64_t generation);
    MainTask<void> measureBundlesAndRemovableTotals(std::int64_t generation);
    MainTask<void> consumeBundleSizes(std::shared_ptr<AppTotalsProgress> progress,
                                      MainEventInbox<FolderSizing::Sizes> chunks,
                                      std::stop_source stopSizer);
    MainTask<void> scanLeftoversForTotals(std::shared_ptr<AppTotalsProgress> progress,
                                          AppUninstallScanner::LeftoverRootListings roots);
    void applyBundleSizes(AppTotalsProgress& progress, const FolderSizing::Sizes& sizes,
                          bool assignAlways);
    void countReadyApps(AppTotalsProgress& progress);
    void setRemovableBytesByAppID(std::map<std::string, std::int64_t> totals);
    void recordLeftoverOwner(const InstalledApp& app, std::vector<std::string> namedFolders);

    // ---- Removing apps: the run ----
    struct UninstallRun;
    MainTask<void> performUninstallPlan(UninstallPlan plan);
    MainTask<std::vector<ListedProcess>> runningInstances(InstalledApp app);
    MainTask<bool> quitRunningApp(InstalledApp app);
    void startUninstallSession(UninstallRun& run);
    MainTask<void> removeThroughHomebrew(UninstallRun& run);
    MainTask<void> cleanUpAfterHomebrew(HomebrewCask cask);
    MainTask<bool> moveBundlesToTrash(UninstallRun& run);
    void settleBundles(UninstallRun& run);
    void recordHeldApp(const InstalledApp& app, std::vector<UninstallItem> items);
    MainTask<void> moveLeftovers(UninstallRun& run);
    MainTask<void> finishUninstallRun(UninstallRun& run);
    // Finishes the uninstall a run left locked: the bundle through the
    // privileged route, then the leftovers no remaining app uses. The bytes
    // moved to the Trash, or nothing.
    MainTask<std::optional<std::int64_t>> completeLockedUninstall(
        CleanFailureItem failure, std::shared_ptr<DeletionSession> session);
    // The bundle's own step of it; false when the bundle stayed (or the
    // deleter gave up) and the completion ends there.
    MainTask<bool> removeLockedBundle(const PendingLockedUninstall& pending,
                                      const CleanFailureItem& failure, DeletionSession& session,
                                      std::optional<DeletionReport>& bundleReport);

    // Whether an installed app claims the leftover at `path` now (asked
    // before a user-chosen item is retried): the owner by its identifier
    // first, then a fresh look at the installed apps and their app groups.
    MainTask<bool> leftoverIsClaimedNow(std::string path);
    // Every app a fresh installed-app listing yields, in its order.
    MainTask<std::vector<InstalledApp>> listInstalledAppsNow();

    // ---- Retries ----
    void resolveRetriedFailure(const CleanFailureItem& item, const DeletionReport& report,
                               bool movedToTrash, DeletionSession& session);

    // ---- Safe cleanup ----
    bool isReachable(const std::string& path, bool fullAccess);
    static std::vector<DeletionCandidate> gitCleanCandidates(
        const std::vector<DeletionCandidate>& candidates, const GitStatusMap& statuses,
        const std::vector<std::vector<std::string>>& keptTogether);
    // Whether the safe projects may be cleaned; nothing when the rescan was
    // stopped before it finished.
    MainTask<std::optional<bool>> rescanBeforeSafeCleanup();
    MainTask<void> rescanBody(std::optional<bool>* includeProjects);
    // Tells the user a safe cleanup did not run: a notice for a scheduled
    // one, the window's error line for one the user started.
    void reportSafeCleanupFailure(bool scheduledNotifications);
    MainTask<ScheduledCleaningSummary> performSafeCleanup(
        CleanupTrigger historyTrigger, bool scheduledNotifications, bool clearSelectionsAfter,
        std::optional<std::vector<DeletionCandidate>> pinnedCandidates,
        DeletionProgressCallback onProgress);
    void notifyScheduled(ScheduledCleanupNotice notice, std::int64_t bytes = 0,
                         std::int64_t count = 0);

    // ---- Interactive safe cleanup ----
    MainTask<void> hideInteractiveRowsOneByOne(std::vector<std::string> paths);
    MainTask<void> runOverviewSafeCleanup(std::vector<DeletionCandidate> candidates,
                                          MainFuture<ScheduledCleaningSummary> result);

    // ---- Overview ----
    bool isScanning(OverviewCategory category) const;
    bool isWaitingToScan(OverviewCategory category) const;
    bool hasResults(OverviewCategory category) const;

    // ---- Large files ----
    void setLargeFiles(std::vector<LargeFile> files);
    void applyLargeFileScanExclusions(std::vector<LargeFile>& pending, std::int64_t& seenRevision,
                                      std::optional<ScanExclusions>& exclusions);
    void publishLargeFiles(std::vector<LargeFile>& pending, std::int64_t& seenRevision,
                           std::optional<ScanExclusions>& exclusions);
    bool isCurrentLargeFileScan(std::int64_t generation) const;
    void stopLargeFileScan(std::int64_t generation);
    void pruneExcludedLargeFiles();
    void startDuplicateScan(std::vector<LargeFile> files, std::int64_t generation);
    MainTask<void> runDuplicateScan(std::vector<LargeFile> files, std::int64_t generation);
    MainTask<void> performLargeFileDeletion(std::vector<LargeFile> targets,
                                            std::vector<SkippedDeletionItem> skipped = {});
    UserSelectedDeletion largeFileDeletion(const std::vector<LargeFile>& rows);

    // ---- Scan queue ----
    void requestScans(const std::vector<ScanStep>& steps);
    void startScanQueueIfIdle();
    MainTask<void> runScanQueue(std::int64_t runID);
    MainTask<void> runScanStepTask(ScanStep step, bool forced);
    MainTask<void> runScanStep(ScanStep step, bool forced);
    bool cacheStepStartsNewScan(bool forced) const;
    void settleScanEverythingSound();
    void scanQueueDidChange();

    // ---- App folders and suites ----
    MainTask<std::vector<std::string>> readAppFolderRoots();
    MainTask<void> recordAppFolderRoots(bool compare);
    MainTask<void> readAppFolderPaths();
    MainTask<void> runSuiteGrouping(TaskHandle previous, std::vector<InstalledApp> apps,
                                    std::vector<std::string> roots);
    void setAppFolderPaths(AppFolderPaths paths);
    void rescanAppsForNewFolders();

    // ---- Collaborators ----
    UserDefaults& defaults_;
    // The core services the store was handed (or the live ones it built).
    std::shared_ptr<const Composition::CoreServices> services_;
    std::shared_ptr<BackgroundWork> background_;
    std::shared_ptr<GitStatusChecker> gitChecker_;
    std::shared_ptr<CacheScanner> cacheScanner_;
    std::shared_ptr<DevScanner> devScanner_;
    ScanSources scanSources_;
    ScanRecordStore scanRecordStore_;
    std::function<std::chrono::system_clock::time_point()> now_;
    std::function<VavezClock::Instant()> monotonicNow_;
    std::function<bool()> fullDiskAccessProbe_;
    std::function<bool(const std::string&)> readableWithoutAccessProbe_;

    // ---- Observation ----
    ObserverList<> observers_;
    bool notificationPending_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    // ---- Results by category ----
    // One results object per overview category, and typed views of the
    // three whose rows the store fills itself.
    std::map<OverviewCategory, std::unique_ptr<CategoryResults>> results_;
    CacheResults* caches_ = nullptr;
    DeveloperResults* developer_ = nullptr;
    LargeFileResults* largeFileResults_ = nullptr;

    // ---- State ----
    Tab selectedTab_ = Tab::overview;
    std::optional<Tab> safetyFilterVisitTab_;

    ScanPhase scanPhase_ = ScanPhase::idle;
    CacheScanStage cacheScanStage_ = CacheScanStage::idle;
    bool isScanningAll_ = false;
    bool hasSessionCacheScan_ = false;
    std::optional<std::string> errorMessage_;
    std::optional<std::chrono::system_clock::time_point> lastScanCompletedAt_;
    std::optional<std::int64_t> lastScanSafeRecoverableBytes_;
    std::int64_t totalMovedToTrashBytes_ = 0;
    std::map<OverviewCategory, ScanRecord> scanRecords_;

    std::int64_t scanGeneration_ = 0;
    TaskHandle scanTask_;
    TaskHandle projectDiscoveryTask_;
    TaskHandle scanCompletionHideTask_;

    std::optional<SafeCleanupSummary> cachedSafeCleanupSummary_;
    // Raised whenever the kept summary is dropped: what it counts changed.
    std::int64_t safeCleanupInputsRevision_ = 0;
    std::int64_t categoryInputsRevision_ = 0;
    TaskHandle scanRecordRefreshTask_;

    bool hasFullDiskAccess_ = false;
    std::map<std::string, bool> readableWithoutFullDiskAccess_;
    bool isLookDeeperPresented_ = false;

    ScanSelection scanSelection_;
    std::set<std::string> userOverridePaths_;
    std::set<std::string> excludedPaths_;
    std::vector<ExcludedSimulatorRuntimeEntry> excludedSimulatorRuntimes_;
    std::int64_t exclusionRevision_ = 0;

    ScanQueueState scanQueue_;
    std::set<ScanStep> scanQueueForcedSteps_;
    TaskHandle scanQueueTask_;
    TaskHandle scanQueueStepTask_;
    std::int64_t scanQueueRunID_ = 0;
    struct ScanEverythingSoundRequest {
        std::chrono::system_clock::time_point started;
        std::vector<ScanStep> steps;
    };
    std::optional<ScanEverythingSoundRequest> scanEverythingSoundRequest_;
    double cacheStepPatience_ = 180;
    bool isScanQueueHeld_ = false;
    std::vector<MainFuture<bool>> queueWaiters_;
    bool isUninstallingVorlo_ = false;
    std::shared_ptr<SelfUninstaller> selfUninstall_;
    bool isPreparingSelfUninstall_ = false;

    // ---- App folders and suites ----
    std::vector<InstalledApp> installedApps_;
    UninstallState uninstall_;
    UninstallerNavigation uninstallerNavigation_;
    std::function<void(const std::string&)> openApplication_;
    UninstallEffects uninstallEffects_;
    TaskHandle removableTotalsTask_;
    MainTask<std::vector<UninstallItem>> collectLeftovers(
        InstalledApp app, std::optional<std::int64_t> knownBundleBytes,
        std::optional<AppUninstallScanner::LeftoverRootListings> rootListings);
    MainTask<std::vector<InstalledApp>> survivorsWithProtectedApps(
        std::vector<InstalledApp> installedSurvivors, std::set<std::string> removing);
    bool hasCompletedInstalledAppsScan_ = false;
    bool isScanningInstalledApps_ = false;
    std::vector<std::string> lastAppFolderRoots_;
    AppFolderPaths appFolderPaths_;
    std::vector<AppSuiteGroup> appSuiteGroups_;
    struct AppSuiteInputs {
        std::vector<std::string> paths;
        std::vector<std::string> roots;
        friend bool operator==(const AppSuiteInputs&, const AppSuiteInputs&) = default;
    };
    AppSuiteInputs appSuiteInputs_;
    TaskHandle appSuiteGroupingTask_;
    // Set when the grouping run it belongs to was replaced: its reads stop.
    std::shared_ptr<std::atomic<bool>> appSuiteGroupingStop_;
    std::map<std::string, std::string> appTeamIDByPath_;
    std::function<std::optional<std::string>(const std::string&)> appTeamIDReader_;
    std::function<void()> postAppFoldersChanged_;
    std::function<void(const std::string&)> openWithSystem_;
    std::function<std::shared_ptr<void>(std::function<void()>)> watchDriveMounts_;
    std::shared_ptr<void> driveWatch_;

    // ---- Cleaning ----
    std::shared_ptr<const FileDeleter> fileDeleter_;
    std::shared_ptr<CleanupHistoryStore> history_;
    std::shared_ptr<CleanupLedgerStore> ledger_;
    std::function<bool()> helperIsEnabled_;
    std::function<void()> enableHelper_;
    std::function<void(ScheduledCleanupNotice, std::int64_t, std::int64_t)> scheduledNotifier_;
    bool isDeleting_ = false;
    bool showDeletionSheet_ = false;
    std::optional<std::vector<DeletionCandidate>> deletionSheetCandidates_;
    std::optional<DeletionReport> lastDeletionReport_;
    std::shared_ptr<DeletionSession> manualDeletionSession_;
    std::optional<std::int64_t> onboardingCelebrationMovedToTrashBytes_;
    bool showMissingLockfileFriction_ = false;
    bool showUncommittedGitFriction_ = false;
    bool showHighRiskDeletionSecondConfirm_ = false;
    std::optional<std::vector<DeletionCandidate>> stagedDeletionCandidates_;
    CleanupTrigger stagedDeletionTrigger_ = CleanupTrigger::manual;
    std::optional<std::vector<DeletionCandidate>> highRiskDeletionStagingCandidates_;
    TaskHandle stagedDeletionTask_;

    std::set<std::string> interactiveSafeCleanupTargetPaths_;
    std::set<std::string> interactiveSafeCleanupRemovedPaths_;
    std::optional<std::int64_t> interactiveSafeCleanupMovedToTrashBytes_;
    std::shared_ptr<DeletionSession> interactiveSafeCleanupSession_;
    TaskHandle interactiveSafeCleanupRemovalTask_;
    std::shared_ptr<DeletionProgressBuffer> interactiveSafeCleanupProgressBuffer_;
    std::shared_ptr<DeletionProgressPoller> interactiveSafeCleanupProgressPoller_;
    std::optional<std::chrono::system_clock::time_point> interactiveCleanupStartedAt_;

    // ---- Large files ----
    TaskHandle duplicateScanTask_;
    std::shared_ptr<const DuplicateFileDetector> duplicateDetector_;
    std::shared_ptr<const ICloudDownloadRemover> iCloudDownloadRemover_;
    std::optional<DuplicateCleanupRequest> pendingDuplicateCleanup_;
    std::optional<RemoveDownloadRequest> pendingRemoveDownload_;
    std::optional<RemoveDownloadResult> removeDownloadResult_;
    bool showLargeFileDeletionSheet_ = false;
    std::vector<LargeFile> largeFileDeletionSheetFiles_;

    std::set<LastScanSection> lastScanSavable_;
    std::set<LastScanSection> lastScanDirty_;
    std::map<LastScanSection, std::chrono::system_clock::time_point> lastScanFinishedAt_;
    TaskHandle lastScanWriteTask_;
    LastScanRows lastScanRows_;
    std::shared_ptr<LastScanStore> lastScanStore_;
    std::function<bool(const std::string&)> lastScanPathIsGone_;
    std::chrono::nanoseconds mainActorSliceBudget_{};
    std::set<std::string> lastScanForgottenPaths_;
    // Sections the delayed write is capturing now, and how often each live
    // list was replaced (a capture spread over turns stops when it changes).
    std::set<LastScanSection> lastScanCapturing_;
    std::map<LastScanSection, std::int64_t> lastScanListChanges_;
    OverviewPage overviewPage_ = OverviewPage::summary;
    struct OverviewBreakdownKey {
        std::int64_t inputsRevision = -1;
        std::int64_t totalBytes = 0;
        std::int64_t freeBytes = 0;
        std::int64_t reservedBytes = 0;
        std::vector<OverviewCategoryPhase> phases;
        std::vector<std::optional<std::int64_t>> recordBytes;
        friend bool operator==(const OverviewBreakdownKey&, const OverviewBreakdownKey&) = default;
    };
    std::optional<std::pair<OverviewBreakdownKey, OverviewBreakdown>> cachedOverviewBreakdown_;
    std::optional<EverythingElseMeasurement> everythingElseMeasurement_;
    bool isMeasuringEverythingElse_ = false;
    std::int64_t everythingElseMeasureGeneration_ = 0;
    std::int64_t everythingElseMeasurementRevision_ = 0;
    struct EverythingElseBreakdownKey {
        std::int64_t inputsRevision = 0;
        std::int64_t measurementRevision = 0;
        std::int64_t everythingElseBytes = 0;
        std::optional<std::int64_t> trashBytes;
        std::set<std::string> excludedPaths;
        friend bool operator==(const EverythingElseBreakdownKey&,
                               const EverythingElseBreakdownKey&) = default;
    };
    std::optional<std::pair<EverythingElseBreakdownKey, EverythingElseBreakdown>>
        everythingElseBreakdownCache_;

    // ---- Leftovers and command-line tools ----
    void setOrphanLeftovers(std::vector<UninstallItem> rows);
    std::vector<UninstallItem> selectedOrphanRows() const;
    static std::string keptOwnersMessage(const std::vector<UninstallItem>& kept);
    // Moves leftover rows to the Trash through the user-selected deletion.
    MainTask<void> performLeftoverCleanup(std::vector<UninstallItem> items);
    void removeOrphanLeftoverRows(const std::set<std::string>& deletedPaths);
    void publishCommandLineToolPlan(const CommandLineToolRemovalPlan& plan);
    MainTask<std::optional<std::string>> commandLineToolRemovalRefusal(
        const CommandLineToolRemovalPlan& plan);
    MainTask<std::optional<VolumeCapacity>> homeVolumeCapacity();
    MainTask<void> removeStandaloneTools(CommandLineToolRemovalPlan& plan, DeletionReport& report);
    LeftoverResults* leftovers_ = nullptr;
    LeftoverEffects leftoverEffects_;
    std::optional<RemovedAppLeftoverPlan> removedAppLeftoverPlan_;
    bool removedAppReviewHeldForAnotherClean_ = false;
    bool leftoverCleanupFailed_ = false;
    CommandLineToolState commandLineTools_;
    CommandLineToolEffects commandLineToolEffects_;

    // The number of the latest permission probe: an older answer that
    // arrives after a newer probe was sent is dropped.
    std::int64_t permissionProbeRequests_ = 0;

    std::int64_t flushCount_ = 0;
    std::int64_t flushedEventCount_ = 0;

    // Last: destroyed first, so no task outlives the state it uses.
    TaskScope tasks_;
};

}  // namespace vorlo
