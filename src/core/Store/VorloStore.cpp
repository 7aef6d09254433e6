#include "core/Store/VorloStore.hpp"

#include "core/Apps/CodeSignature.hpp"

#include <algorithm>
#include <array>

#include "core/Apps/PrivilegedHelperPreferenceStore.hpp"
#include "core/Caches/CacheScanner.hpp"
#include "core/Composition/Composition.hpp"
#include "core/Deletion/FileDeleter.hpp"
#include "core/Developer/DevScanner.hpp"
#include "core/Developer/GitStatusChecker.hpp"
#include "core/LargeFiles/DuplicateFileDetector.hpp"
#include "core/LargeFiles/ICloudDownloadRemover.hpp"
#include "core/Records/CleanupHistoryStore.hpp"
#include "core/Records/CleanupLedgerStore.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Safety/PermissionChecker.hpp"
#include "core/Safety/ProtectedLocations.hpp"
#include "core/Safety/UserOverridesStore.hpp"
#include "core/Utilities/BackgroundWork.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/Log/Log.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {

namespace {

struct TabRow {
    VorloStore::Tab tab;
    std::string_view raw;
    std::string_view icon;
    std::uint32_t light;
    std::uint32_t dark;
};

constexpr std::array<TabRow, 8> kTabs = {{
    {VorloStore::Tab::overview, "Overview", "square.grid.2x2", 0x6745BF, 0xC5ACFF},
    {VorloStore::Tab::appCaches, "App Caches", "internaldrive", 0x087977, 0x62DACE},
    {VorloStore::Tab::browserCaches, "Browser Caches", "globe", 0x806018, 0xF4D175},
    {VorloStore::Tab::protection, "Protection", "shield", 0x297046, 0x87E3A3},
    {VorloStore::Tab::devTools, "Developer Tools", "hammer", 0x225DB0, 0x8CB8FF},
    {VorloStore::Tab::largeFiles, "Large Files", "tray.full", 0x9B500C, 0xFFC27C},
    {VorloStore::Tab::uninstaller, "App Uninstaller", "trash", 0xAC346A, 0xFFA4D1},
    {VorloStore::Tab::settings, "Settings", "gearshape", 0x405486, 0xAABCEF},
}};

const TabRow& tabRow(VorloStore::Tab tab) {
    return kTabs[static_cast<std::size_t>(tab)];
}

constexpr std::int64_t kLargestSingleRecovery = 2'000'000'000'000;

}  // namespace

std::string_view rawValue(VorloStore::Tab tab) {
    return tabRow(tab).raw;
}

std::optional<VorloStore::Tab> tabFromRawValue(std::string_view raw) {
    for (const auto& row : kTabs) {
        if (row.raw == raw) {
            return row.tab;
        }
    }
    return std::nullopt;
}

const std::vector<VorloStore::Tab>& allTabs() {
    static const std::vector<VorloStore::Tab> tabs = [] {
        std::vector<VorloStore::Tab> all;
        for (const auto& row : kTabs) {
            all.push_back(row.tab);
        }
        return all;
    }();
    return tabs;
}

const std::vector<VorloStore::Tab>& keyboardTabs() {
    using Tab = VorloStore::Tab;
    static const std::vector<Tab> tabs = {Tab::overview, Tab::appCaches, Tab::devTools,
                                          Tab::largeFiles, Tab::uninstaller};
    return tabs;
}

std::string displayName(VorloStore::Tab tab) {
    return Bundle::localizedString(std::string(rawValue(tab)));
}
std::string_view icon(VorloStore::Tab tab) {
    return tabRow(tab).icon;
}
std::uint32_t tintLight(VorloStore::Tab tab) {
    return tabRow(tab).light;
}
std::uint32_t tintDark(VorloStore::Tab tab) {
    return tabRow(tab).dark;
}

VorloStore::VorloStore(UserDefaults& defaults, Dependencies dependencies)
    : defaults_(defaults),
      background_(std::make_shared<BackgroundWork>()),
      gitChecker_(dependencies.gitChecker ? std::move(dependencies.gitChecker)
                                          : std::make_shared<GitStatusChecker>()),
      scanRecordStore_(defaults) {
    now_ = dependencies.now ? std::move(dependencies.now)
                            : [] { return std::chrono::system_clock::now(); };
    monotonicNow_ = dependencies.monotonicNow ? std::move(dependencies.monotonicNow)
                                              : [] { return VavezClock::now(); };
    readableWithoutAccessProbe_ = dependencies.isReadableWithoutFullDiskAccess
                                      ? std::move(dependencies.isReadableWithoutFullDiskAccess)
                                      : [](const std::string& path) {
                                            return ProtectedLocations::isReadable(
                                                path, ScanAccess::limited, StandardFolders::home());
                                        };
    hasFullDiskAccess_ = dependencies.initialFullDiskAccess
                             ? dependencies.initialFullDiskAccess()
                             : PermissionChecker().hasFullDiskAccess();
    userOverridePaths_ = UserOverridesStore::allOverriddenPaths();
    excludedPaths_ = ExcludedPathsStore::allExcludedPaths();
    excludedSimulatorRuntimes_ = ExcludedSimulatorRuntimesStore::allEntries();

    cacheScanner_ = std::make_shared<CacheScanner>();
    devScanner_ = DevScanner::make();
    scanSources_ = dependencies.scanSources
                       ? std::move(*dependencies.scanSources)
                       : ScanSources::live(cacheScanner_, devScanner_, gitChecker_, background_);
    // The background probe asks what the scans are told, unless a probe of
    // its own is given.
    fullDiskAccessProbe_ = dependencies.fullDiskAccessProbe
                               ? std::move(dependencies.fullDiskAccessProbe)
                               : scanSources_.fullDiskAccess;

    fileDeleter_ = dependencies.fileDeleter
                       ? std::move(dependencies.fileDeleter)
                       : std::make_shared<const FileDeleter>(Composition::liveDeleterEffects());
    // The shared records live as long as the process; the store only borrows them.
    history_ = dependencies.history ? std::move(dependencies.history)
                                    : std::shared_ptr<CleanupHistoryStore>(
                                          &CleanupHistoryStore::shared(), [](auto*) {});
    ledger_ = dependencies.ledger ? std::move(dependencies.ledger)
                                  : std::shared_ptr<CleanupLedgerStore>(
                                        &CleanupLedgerStore::shared(), [](auto*) {});
    helperIsEnabled_ = dependencies.helperIsEnabled ? std::move(dependencies.helperIsEnabled) : [] {
        return PrivilegedHelperPreferenceStore::shared().isEnabled();
    };
    enableHelper_ = dependencies.enableHelper ? std::move(dependencies.enableHelper) : [] {
        PrivilegedHelperPreferenceStore::shared().setEnabled(true);
    };
    scheduledNotifier_ = std::move(dependencies.scheduledCleanupNotifier);
    appTeamIDReader_ = dependencies.appTeamIDReader
                           ? std::move(dependencies.appTeamIDReader)
                           : [](const std::string& bundle) -> std::optional<std::string> {
        const auto signature = CodeSignature::read(bundle);
        return signature ? signature->teamID : std::nullopt;
    };
    postAppFoldersChanged_ = std::move(dependencies.postAppFoldersChanged);
    lastScanStore_ = std::move(dependencies.lastScanStore);
    lastScanPathIsGone_ = dependencies.lastScanPathIsGone
                              ? std::move(dependencies.lastScanPathIsGone)
                              : [home = StandardFolders::home()](const std::string& path) {
                                    return lastScanPathIsGone(path, home);
                                };
    duplicateDetector_ = std::make_shared<const DuplicateFileDetector>();
    iCloudDownloadRemover_ =
        dependencies.iCloudDownloadRemover
            ? std::move(dependencies.iCloudDownloadRemover)
            : std::make_shared<const ICloudDownloadRemover>(StandardFolders::home());

    auto total = defaults_.integerForKey("totalRecoveredBytes");
    if (total > kMaxTotalRecoveredBytes) {
        defaults_.setInteger("totalRecoveredBytes", 0);
        total = 0;
    }
    totalMovedToTrashBytes_ = total;
    lastScanCompletedAt_ = defaults_.dateForKey("lastScanCompletedAt");
    if (defaults_.object("lastScanSafeRecoverableBytes")) {
        lastScanSafeRecoverableBytes_ = defaults_.integerForKey("lastScanSafeRecoverableBytes");
    }
    scanRecords_ = scanRecordStore_.allRecords();
}

VorloStore::~VorloStore() {
    *alive_ = false;
    // Tasks go first (tasks_ is the last member); the background jobs then
    // stop and are joined by their owner.
}

// ---- Observation ----

std::shared_ptr<void> VorloStore::subscribe(std::function<void()> callback) {
    auto token = std::make_shared<std::function<void()>>(std::move(callback));
    observers_.push_back(token);
    return token;
}

void VorloStore::didChange() {
    if (notificationPending_) {
        return;
    }
    notificationPending_ = true;
    std::weak_ptr<bool> alive = alive_;
    MainActor::shared().post([this, alive] {
        auto flag = alive.lock();
        if (!flag || !*flag) {
            return;
        }
        notificationPending_ = false;
        auto observers = observers_;
        observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                        [](const auto& weak) { return weak.expired(); }),
                         observers_.end());
        for (const auto& weak : observers) {
            if (auto callback = weak.lock()) {
                (*callback)();
            }
        }
    });
}

// ---- Navigation ----

void VorloStore::setSelectedTab(Tab tab) {
    assign(selectedTab_, tab);
    if (safetyFilterVisitTab_ != tab) {
        assign(safetyFilterVisitTab_, std::optional<Tab>());
    }
}

void VorloStore::clearErrorMessage() {
    assign(errorMessage_, std::optional<std::string>());
}

void VorloStore::setLookDeeperPresented(bool presented) {
    assign(isLookDeeperPresented_, presented);
}

// ---- Result lists and their change rules ----

void VorloStore::setCacheItems(std::vector<CacheItem> items) {
    assign(cacheItems_, std::move(items));
    invalidateSafeCleanupSummary();
    ++cacheItemsRevision_;
    categoryInputsDidChange();
    lastScanListDidChange(LastScanSection::appCaches);
}

void VorloStore::setDevTools(std::vector<DevTool> tools) {
    assign(devTools_, std::move(tools));
    invalidateSafeCleanupSummary();
    categoryInputsDidChange();
    lastScanListDidChange(LastScanSection::devTools);
}

void VorloStore::setSimulatorDevices(std::vector<SimulatorDevice> devices) {
    assign(simulatorDevices_, std::move(devices));
    invalidateSafeCleanupSummary();
    categoryInputsDidChange();
    lastScanListDidChange(LastScanSection::simulators);
}

void VorloStore::setRunningSimulatorDevices(std::vector<SimulatorDevice> devices) {
    assign(runningSimulatorDevices_, std::move(devices));
    confirmLastScanRows(LastScanSection::simulators);
}

void VorloStore::setSimulatorRuntimes(std::vector<SimulatorRuntime> runtimes) {
    assign(simulatorRuntimes_, std::move(runtimes));
    invalidateSafeCleanupSummary();
    categoryInputsDidChange();
    lastScanListDidChange(LastScanSection::runtimes);
}

void VorloStore::setProjectGroups(std::vector<ProjectGroup> groups) {
    assign(projectGroups_, std::move(groups));
    invalidateSafeCleanupSummary();
    categoryInputsDidChange();
    lastScanListDidChange(LastScanSection::projects);
}

void VorloStore::setDevToolRepoStatusByPath(std::map<std::string, GitWorktreeStatus> statuses) {
    assign(devToolRepoStatusByPath_, std::move(statuses));
    invalidateSafeCleanupSummary();
}

void VorloStore::setDeveloperEnrichmentCount(std::int64_t count) {
    developerEnrichmentCount_ = count;
    assign(isEnrichingDeveloper_, count > 0);
}

void VorloStore::setHasFullDiskAccess(bool granted) {
    bool old = hasFullDiskAccess_;
    assign(hasFullDiskAccess_, granted);
    readableWithoutFullDiskAccess_.clear();
    if (old && !granted) {
        dropRowsLockedByRevokedAccess();
    }
}

// ---- Lifetime total ----

void VorloStore::addMovedToTrashBytes(std::int64_t bytes) {
    if (bytes < 1 || bytes > kLargestSingleRecovery) {
        Log::Logger{"local.glimbrook.vavez.orvell.app", "store"}.notice(
            "ignored an amount moved to the Trash outside the believable range: " +
            std::to_string(bytes));
        return;
    }
    // Both operands are within range, so the sum cannot overflow.
    auto base = std::max<std::int64_t>(totalMovedToTrashBytes_, 0);
    auto total = std::min(base + bytes, kMaxTotalRecoveredBytes);
    assign(totalMovedToTrashBytes_, total);
    defaults_.setInteger("totalRecoveredBytes", total);
}

// ---- Full Disk Access ----

void VorloStore::refreshPermission() {
    applyFullDiskAccess(scanSources_.fullDiskAccess());
}

void VorloStore::applyFullDiskAccess(bool granted) {
    if (granted != hasFullDiskAccess_) {
        setHasFullDiskAccess(granted);
    }
}

MainTask<bool> VorloStore::probeFullDiskAccess() {
    auto probe = fullDiskAccessProbe_;
    auto future = background_->value<bool>([probe](std::stop_token) {
        return probe ? probe() : PermissionChecker().hasFullDiskAccess();
    });
    co_return co_await future;
}

MainTask<void> VorloStore::refreshPermissionInBackground() {
    auto request = ++permissionProbeRequests_;
    auto granted = co_await probeFullDiskAccess();
    if (request == permissionProbeRequests_) {
        applyFullDiskAccess(granted);
    }
}

ScanAccess VorloStore::currentScanAccess() {
    refreshPermission();
    return hasFullDiskAccess_ ? ScanAccess::full : ScanAccess::limited;
}

bool VorloStore::cacheResultsNeedAccessRescan() const {
    return hasFullDiskAccess_ && (generalResultsAccess_ == ScanAccess::limited ||
                                  developerResultsAccess_ == ScanAccess::limited);
}

bool VorloStore::hasSessionResults(ScanStep step) const {
    switch (step) {
        case ScanStep::cachesAndDevTools:
            if (cacheResultsNeedAccessRescan()) {
                return false;
            }
            return hasSessionCacheScan_ || !cacheItems_.empty() || !devTools_.empty() ||
                   !projectGroups_.empty();
        case ScanStep::largeFiles:
            // A scan that ran under another size or age filter is out of date.
            return hasCompletedLargeFileScan_ &&
                   completedLargeFileFilter_ == LargeFileFilterSnapshot::current(defaults_);
        case ScanStep::everythingElse:
            // Measurements are never restored: a complete one is this run's.
            return everythingElseMeasurement_ && everythingElseMeasurement_->isComplete;
        case ScanStep::apps:
        case ScanStep::leftovers:
        case ScanStep::commandLineTools:
            // These scans belong to their own subsystems; until they report,
            // nothing has been loaded this session.
            return false;
    }
    return false;
}

bool VorloStore::isReadableWithoutFullDiskAccess(const std::string& path) {
    auto found = readableWithoutFullDiskAccess_.find(path);
    if (found != readableWithoutFullDiskAccess_.end()) {
        return found->second;
    }
    bool readable = readableWithoutAccessProbe_(path);
    readableWithoutFullDiskAccess_.emplace(path, readable);
    return readable;
}

void VorloStore::dropRowsLockedByRevokedAccess() {
    removeScanRows(
        [this](const std::string& path) { return !isReadableWithoutFullDiskAccess(path); });
    std::set<std::string> cacheIDs;
    for (const auto& item : cacheItems_) {
        if (scanSelection_.cacheIDs.count(item.id()) != 0) {
            cacheIDs.insert(item.id());
        }
    }
    std::set<std::string> artifactIDs;
    for (const auto& group : projectGroups_) {
        for (const auto& artifact : group.artifacts) {
            if (scanSelection_.artifactIDs.count(artifact.id()) != 0) {
                artifactIDs.insert(artifact.id());
            }
        }
    }
    scanSelection_.cacheIDs = std::move(cacheIDs);
    scanSelection_.artifactIDs = std::move(artifactIDs);
    didChange();
}

}  // namespace vorlo
