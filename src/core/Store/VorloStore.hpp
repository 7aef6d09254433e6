#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Caches/CacheItem.hpp"
#include "core/Developer/DevTool.hpp"
#include "core/Developer/ExcludedSimulatorRuntimesStore.hpp"
#include "core/Developer/ProjectModels.hpp"
#include "core/Developer/SimulatorDevice.hpp"
#include "core/Developer/SimulatorRuntime.hpp"
#include "core/LargeFiles/LargeFileFilterSnapshot.hpp"
#include "core/LastScan/LastScanSection.hpp"
#include "core/Safety/ScanAccess.hpp"
#include "core/Store/ScanCoalesceBuffers.hpp"
#include "core/Store/ScanRecord.hpp"
#include "core/Store/ScanSelection.hpp"
#include "core/Store/ScanSources.hpp"
#include "core/Store/ScanStep.hpp"
#include "core/Utilities/MainTask.hpp"
#include "core/Utilities/VavezClock.hpp"

namespace vorlo {

// The status of one category card of the overview.
enum class OverviewCategoryPhase { needsAccess, scanning, waiting, ready, notScanned };
// Which page the Overview tab shows.
enum class OverviewPage { summary, everythingElse };

class BackgroundWork;
class CacheScanner;
class DevScanner;
class GitStatusChecker;
class UserDefaults;

// The app's single source of truth, on the main actor: the sidebar tab, the
// scans and their results, selection, exclusions, totals and the scan
// records. Screens read its state and subscribe to one change signal; every
// operation runs on the main actor. Its operations are spread over several
// source files, one per concern (VorloStoreScan.cpp, VorloStoreScanQueue.cpp…).
class VorloStore {
  public:
    enum class Tab {
        overview,
        appCaches,
        browserCaches,
        protection,
        devTools,
        largeFiles,
        uninstaller,
        settings
    };
    enum class ScanPhase { idle, scanning, cancelling, completed };

    struct CategoryTotals {
        std::int64_t count = 0;
        std::int64_t bytes = 0;
    };

    // What a safe cleanup would remove now, per kind of row.
    struct SafeCleanupSummary {
        std::int64_t appCacheBytes = 0;
        std::int64_t devToolBytes = 0;
        std::int64_t projectArtifactBytes = 0;
    };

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
        // The wall clock (dates of records) and the monotonic clock (flush timing).
        std::function<std::chrono::system_clock::time_point()> now;
        std::function<VavezClock::Instant()> monotonicNow;
        // Whether a path is readable without Full Disk Access.
        std::function<bool(const std::string&)> isReadableWithoutFullDiskAccess;
    };

    VorloStore(UserDefaults& defaults, Dependencies dependencies = {});
    ~VorloStore();
    VorloStore(const VorloStore&) = delete;
    VorloStore& operator=(const VorloStore&) = delete;

    // ---- Observation ----

    // `callback` runs on the main actor once after each batch of changes
    // (at most once per turn of the main actor). The subscription lasts as
    // long as the returned token.
    std::shared_ptr<void> subscribe(std::function<void()> callback);

    // ---- Navigation ----

    Tab selectedTab() const { return selectedTab_; }
    void setSelectedTab(Tab tab);
    std::optional<Tab> safetyFilterVisitTab() const { return safetyFilterVisitTab_; }
    // The overview's open operation.
    void openFromOverview(Tab tab);

    // ---- Result lists ----

    const std::vector<CacheItem>& cacheItems() const { return cacheItems_; }
    std::int64_t cacheItemsRevision() const { return cacheItemsRevision_; }
    const std::vector<DevTool>& devTools() const { return devTools_; }
    const std::vector<SimulatorDevice>& simulatorDevices() const { return simulatorDevices_; }
    const std::vector<SimulatorDevice>& runningSimulatorDevices() const {
        return runningSimulatorDevices_;
    }
    const std::vector<SimulatorRuntime>& simulatorRuntimes() const { return simulatorRuntimes_; }
    const std::vector<ProjectGroup>& projectGroups() const { return projectGroups_; }
    const std::map<std::string, GitWorktreeStatus>& devToolRepoStatusByPath() const {
        return devToolRepoStatusByPath_;
    }

    // ---- Scan progress ----

    ScanPhase scanPhase() const { return scanPhase_; }
    CacheScanStage cacheScanStage() const { return cacheScanStage_; }
    bool isScanningAll() const { return isScanningAll_; }
    bool isScanningGeneral() const { return isScanningGeneral_; }
    bool isScanningDeveloper() const { return isScanningDeveloper_; }
    bool isScanningProjects() const { return isScanningProjects_; }
    bool isEnrichingGeneral() const { return isEnrichingGeneral_; }
    bool isEnrichingDeveloper() const { return isEnrichingDeveloper_; }
    const std::set<std::string>& pendingCacheSizePaths() const { return pendingCacheSizePaths_; }
    const std::set<std::string>& pendingDevToolSizeIDs() const { return pendingDevToolSizeIDs_; }
    const std::set<std::string>& pendingProjectArtifactPaths() const {
        return pendingProjectArtifactPaths_;
    }
    bool hasSessionCacheScan() const { return hasSessionCacheScan_; }
    bool hasSessionGeneralScan() const { return hasSessionGeneralScan_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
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

    CategoryTotals appCachesTotals() const;
    CategoryTotals devToolsTotals() const;
    // The next three wait for the large-file, installed-app and leftover
    // scans of their subsystems; until then nothing is counted.
    CategoryTotals largeFilesTotals() const { return {}; }
    CategoryTotals appsTotals() const { return {}; }
    CategoryTotals leftoversTotals() const { return {}; }
    CategoryTotals totals(OverviewCategory category) const;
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
    OverviewPage overviewPage() const { return overviewPage_; }
    void setOverviewPage(OverviewPage page) { assign(overviewPage_, page); }
    // The large-file size and age filter in force (read from the settings by
    // the large-file subsystem); without it a filtered large-file record
    // never stands in.
    std::function<LargeFileFilterSnapshot()> currentLargeFileFilter;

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

  private:
    // ---- Change tracking ----
    void didChange();
    void setCacheItems(std::vector<CacheItem> items);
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
    void invalidateSafeCleanupSummary() { cachedSafeCleanupSummary_.reset(); }
    void lastScanListDidChange(LastScanSection section);
    void categoryInputsDidChange();
    MainTask<void> refreshScanRecordsLater();
    void dropRowsLockedByRevokedAccess();
    bool isReadableWithoutFullDiskAccess(const std::string& path);
    ScanAccess currentScanAccess();

    // ---- Last-scan bookkeeping (the snapshot itself is its own subsystem) ----
    void lastScanListsStarted(const std::vector<LastScanSection>& sections);
    void lastScanListsFinished(const std::vector<LastScanSection>& sections, bool savable);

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
    void finishScan(std::int64_t generation);
    bool isCurrent(std::int64_t generation) const;
    void startProjectDiscovery(std::int64_t generation, ScanAccess access);
    MainTask<void> runProjectDiscovery(std::int64_t generation, ScanAccess access);
    template <class Event>
    void releaseStream(ScanEventStream<Event>& stream);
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
    std::vector<CacheItem> publishedCacheItems(const std::vector<CacheItem>& staged) const;
    void reconcileCrossTabCacheDuplicates();
    void flushDeveloperScanBuffers(DeveloperScanSnapshot snapshot, bool animate);
    void flushProjectGroupBuffers(std::vector<ProjectGroup> groups, bool animate);

    // ---- Exclusions ----
    void refreshUserOverridePaths();
    void writeExclusion(const std::string& path, const std::string& displayName);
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
    const SafeCleanupSummary& safeCleanupSummary();

    // ---- Overview ----
    bool isScanning(OverviewCategory category) const;
    bool isWaitingToScan(OverviewCategory category) const;
    bool hasResults(OverviewCategory category) const;

    // ---- Scan queue ----
    void requestScans(const std::vector<ScanStep>& steps);
    void startScanQueueIfIdle();
    MainTask<void> runScanQueue(std::int64_t runID);
    MainTask<void> runScanStepTask(ScanStep step, bool forced);
    MainTask<void> runScanStep(ScanStep step, bool forced);
    bool cacheStepStartsNewScan(bool forced) const;
    void settleScanEverythingSound();
    void scanQueueDidChange();

    // ---- Collaborators ----
    UserDefaults& defaults_;
    std::shared_ptr<BackgroundWork> background_;
    std::shared_ptr<GitStatusChecker> gitChecker_;
    std::shared_ptr<CacheScanner> cacheScanner_;
    std::shared_ptr<DevScanner> devScanner_;
    ScanSources scanSources_;
    ScanRecordStore scanRecordStore_;
    std::function<std::chrono::system_clock::time_point()> now_;
    std::function<VavezClock::Instant()> monotonicNow_;
    std::function<bool(const std::string&)> readableWithoutAccessProbe_;

    // ---- Observation ----
    std::vector<std::weak_ptr<std::function<void()>>> observers_;
    bool notificationPending_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    // ---- State ----
    Tab selectedTab_ = Tab::overview;
    std::optional<Tab> safetyFilterVisitTab_;
    std::vector<CacheItem> cacheItems_;
    std::int64_t cacheItemsRevision_ = 0;
    std::vector<DevTool> devTools_;
    std::vector<SimulatorDevice> simulatorDevices_;
    std::vector<SimulatorDevice> runningSimulatorDevices_;
    std::vector<SimulatorRuntime> simulatorRuntimes_;
    std::vector<ProjectGroup> projectGroups_;
    std::map<std::string, GitWorktreeStatus> devToolRepoStatusByPath_;

    ScanPhase scanPhase_ = ScanPhase::idle;
    CacheScanStage cacheScanStage_ = CacheScanStage::idle;
    bool isScanningAll_ = false;
    bool isScanningGeneral_ = false;
    bool isScanningDeveloper_ = false;
    bool isScanningProjects_ = false;
    bool isEnrichingGeneral_ = false;
    bool isEnrichingDeveloper_ = false;
    std::int64_t developerEnrichmentCount_ = 0;
    std::set<std::string> pendingCacheSizePaths_;
    std::set<std::string> pendingDevToolSizeIDs_;
    std::set<std::string> pendingProjectArtifactPaths_;
    bool hasSessionCacheScan_ = false;
    bool hasSessionGeneralScan_ = false;
    std::optional<std::string> errorMessage_;
    std::optional<std::chrono::system_clock::time_point> lastScanCompletedAt_;
    std::optional<std::int64_t> lastScanSafeRecoverableBytes_;
    std::int64_t totalMovedToTrashBytes_ = 0;
    std::map<OverviewCategory, ScanRecord> scanRecords_;

    std::int64_t scanGeneration_ = 0;
    TaskHandle scanTask_;
    TaskHandle projectDiscoveryTask_;
    TaskHandle scanCompletionHideTask_;
    bool projectListFinishedDuringFullScan_ = false;
    std::optional<ScanAccess> generalResultsAccess_;
    std::optional<ScanAccess> developerResultsAccess_;
    std::vector<CacheItem> stagedGeneralCacheItems_;
    std::map<std::string, DevTool> stagedDevToolsByID_;
    std::map<UUID, SimulatorDevice> stagedSimulatorsByID_;

    std::optional<SafeCleanupSummary> cachedSafeCleanupSummary_;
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

    std::set<LastScanSection> lastScanSavable_;
    OverviewPage overviewPage_ = OverviewPage::summary;

    // Numbers of the latest hydration requests: an older answer that arrives
    // after a newer request was sent is dropped.
    std::int64_t cacheHydrationRequests_ = 0;
    std::int64_t toolHydrationRequests_ = 0;
    std::int64_t artifactHydrationRequests_ = 0;
    std::int64_t permissionProbeRequests_ = 0;

    std::int64_t flushCount_ = 0;
    std::int64_t flushedEventCount_ = 0;

    // Last: destroyed first, so no task outlives the state it uses.
    TaskScope tasks_;
};

std::string_view rawValue(VorloStore::Tab tab);
std::optional<VorloStore::Tab> tabFromRawValue(std::string_view raw);
const std::vector<VorloStore::Tab>& allTabs();
// The tabs the app's menu offers with number shortcuts.
const std::vector<VorloStore::Tab>& keyboardTabs();
std::string displayName(VorloStore::Tab tab);
// The symbol name of the tab's icon.
std::string_view icon(VorloStore::Tab tab);
// 24-bit RGB in light and dark appearance.
std::uint32_t tintLight(VorloStore::Tab tab);
std::uint32_t tintDark(VorloStore::Tab tab);

}  // namespace vorlo
