/*
 * Holds the app's central state and tells observers when it changes. The constructor takes each
 * dependency it is given and otherwise uses a live one, then restores the saved totals and scan
 * records. The setters for scan results store new rows and then refresh what is derived from them,
 * such as the safe-cleanup summary, the category inputs and the last-scan record. Notifications
 * are gathered into one post on the main actor. Changes of Full Disk Access pass through one
 * setter, which also drops rows that can no longer be read.
 */
#include "core/Store/VorloStore.hpp"

#include "core/Apps/CodeSignature.hpp"

#include <algorithm>
#include <array>

#include "core/Apps/PrivilegedHelperPreferenceStore.hpp"
#include "core/Caches/CacheScanner.hpp"
#include "core/Composition/CoreServices.hpp"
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
#include "core/Scheduling/ScheduledCleanupNotifier.hpp"
#include "core/Utilities/BackgroundWork.hpp"
#include "core/Utilities/ProcessRunner.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/Log/Log.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {

namespace {

// Upper limit in bytes for one amount added to the lifetime total, two trillion. The limit itself
// is still accepted.
constexpr std::int64_t kLargestSingleRecovery = 2'000'000'000'000;

// The live scheduled-clean notices.
void postScheduledCleanupNotice(VorloStore::ScheduledCleanupNotice notice, std::int64_t bytes,
                                std::int64_t count) {
    using Notice = VorloStore::ScheduledCleanupNotice;
    // Only the two finished notices use the byte and item counts; the other two ignore them.
    switch (notice) {
        case Notice::nothingEligible:
            ScheduledCleanupNotifier::notifyNothingEligible();
            break;
        case Notice::finished:
            ScheduledCleanupNotifier::notifyScheduledCleanFinished(bytes, count);
            break;
        case Notice::finishedNotRecorded:
            ScheduledCleanupNotifier::notifyScheduledCleanNotRecorded(bytes, count);
            break;
        case Notice::failed:
            ScheduledCleanupNotifier::notifyScheduledCleanFailed();
            break;
    }
}

}  // namespace

// The background worker is built from the executor inside services_, so services_ has to be
// declared before background_ in the class: members are initialized in declaration order, not in
// the order of this list.
VorloStore::VorloStore(UserDefaults& defaults, Dependencies dependencies)
    : defaults_(defaults),
      // The scanner, deleter, records and pools not given are taken from the
      // core services the store is handed, else from live ones of its own.
      services_(dependencies.services ? std::move(dependencies.services)
                                      : std::make_shared<const Composition::CoreServices>(
                                            Composition::CoreServices::live())),
      background_(std::make_shared<BackgroundWork>(*services_->blockingExecutor)),
      gitChecker_(dependencies.gitChecker ? std::move(dependencies.gitChecker)
                                          : std::make_shared<GitStatusChecker>()),
      scanRecordStore_(defaults) {
    // The result objects receive a store whose constructor is still running. The fields assigned
    // further down do not have their final values yet, so these constructors must not rely on
    // them.
    caches_ = addResults(std::make_unique<CacheResults>(*this));
    developer_ = addResults(std::make_unique<DeveloperResults>(*this));
    largeFileResults_ = addResults(std::make_unique<LargeFileResults>(*this, defaults));
    addResults(std::make_unique<AppsCategoryResults>(*this));
    leftovers_ = addResults(std::make_unique<LeftoverResults>(*this));
    now_ = dependencies.now ? std::move(dependencies.now)
                            : [] { return std::chrono::system_clock::now(); };
    monotonicNow_ = dependencies.monotonicNow ? std::move(dependencies.monotonicNow)
                                              : [] { return VavezClock::now(); };
    // The fallback asks with limited access whatever the current grant is, because the question is
    // what stays readable once the grant is gone.
    readableWithoutAccessProbe_ = dependencies.isReadableWithoutFullDiskAccess
                                      ? std::move(dependencies.isReadableWithoutFullDiskAccess)
                                      : [](const std::string& path) {
                                            return ProtectedLocations::isReadable(
                                                path, ScanAccess::limited, StandardFolders::home());
                                        };
    // A given function is called once, here, and only its answer is kept; later checks go through
    // the scan sources or the background probe.
    hasFullDiskAccess_ = dependencies.initialFullDiskAccess
                             ? dependencies.initialFullDiskAccess()
                             : PermissionChecker().hasFullDiskAccess();
    userOverridePaths_ = UserOverridesStore::allOverriddenPaths();
    excludedPaths_ = ExcludedPathsStore::allExcludedPaths();
    excludedSimulatorRuntimes_ = ExcludedSimulatorRuntimesStore::allEntries();

    const auto& services = services_;
    // Both scanners have to exist before the live scan sources, which are built from them. The
    // access probe further down in turn falls back to the one in scanSources_, so it has to come
    // after those.
    cacheScanner_ = std::make_shared<CacheScanner>(services->cacheScannerDependencies());
    devScanner_ = services->devScanner();
    scanSources_ =
        dependencies.scanSources
            ? std::move(*dependencies.scanSources)
            : ScanSources::live(cacheScanner_, devScanner_, gitChecker_, background_, *services);
    // The background probe asks what the scans are told, unless a probe of
    // its own is given.
    fullDiskAccessProbe_ = dependencies.fullDiskAccessProbe
                               ? std::move(dependencies.fullDiskAccessProbe)
                               : scanSources_.fullDiskAccess;

    fileDeleter_ = dependencies.fileDeleter
                       ? std::move(dependencies.fileDeleter)
                       : std::make_shared<const FileDeleter>(services->deleterEffects());
    // The shared records live as long as the process; the store only borrows them.
    history_ = dependencies.history ? std::move(dependencies.history)
               : services->history  ? services->history
                                    : std::shared_ptr<CleanupHistoryStore>(
                                         &CleanupHistoryStore::shared(), [](auto*) {});
    // The choice runs from the given record to the one in the services to the process-wide one, as
    // for the history. The empty deleter keeps the shared pointer from destroying the process-wide
    // object when the store goes.
    ledger_ = dependencies.ledger ? std::move(dependencies.ledger)
              : services->ledger  ? services->ledger
                                  : std::shared_ptr<CleanupLedgerStore>(
                                       &CleanupLedgerStore::shared(), [](auto*) {});
    helperIsEnabled_ = dependencies.helperIsEnabled ? std::move(dependencies.helperIsEnabled) : [] {
        return PrivilegedHelperPreferenceStore::shared().isEnabled();
    };
    enableHelper_ = dependencies.enableHelper ? std::move(dependencies.enableHelper) : [] {
        PrivilegedHelperPreferenceStore::shared().setEnabled(true);
    };
    scheduledNotifier_ = dependencies.scheduledCleanupNotifier
                             ? std::move(dependencies.scheduledCleanupNotifier)
                             : postScheduledCleanupNotice;
    // A bundle without a readable signature and a signature without a team id both give nothing,
    // so callers cannot tell the two apart.
    appTeamIDReader_ = dependencies.appTeamIDReader
                           ? std::move(dependencies.appTeamIDReader)
                           : [](const std::string& bundle) -> std::optional<std::string> {
        const auto signature = CodeSignature::read(bundle);
        return signature ? signature->teamID : std::nullopt;
    };
    // This one has no live fallback and may stay empty, as may openApplication_, lastScanStore_
    // and lastScanPathIsGone_ below.
    postAppFoldersChanged_ = std::move(dependencies.postAppFoldersChanged);
    // The watch is returned as an untyped handle, and it lives as long as someone holds that
    // handle. A shared pointer to void still runs the destructor of the real type.
    watchDriveMounts_ = dependencies.watchDriveMounts
                            ? std::move(dependencies.watchDriveMounts)
                            : [](std::function<void()> onChange) -> std::shared_ptr<void> {
        return std::make_shared<MountTable::Watch>(std::move(onChange));
    };
    openApplication_ = std::move(dependencies.openApplication);
    openWithSystem_ =
        dependencies.openWithSystem
            ? std::move(dependencies.openWithSystem)
            : [](const std::string& target) {
                  ProcessRunner::runAsync(Locations::resolve("/usr/bin/xdg-open"), {target}, 30);
              };
    // Effects given from outside may be partial, but they must contain a scanner, because it is
    // dereferenced right after this.
    uninstallEffects_ = dependencies.uninstallEffects
                            ? std::move(*dependencies.uninstallEffects)
                            : UninstallEffects::live(StandardFolders::home());
    // The home folder is taken from the scanner, so a scanner built for another folder makes the
    // filled-in functions work on that same folder.
    uninstallEffects_.fillMissingWithLive(uninstallEffects_.scanner->home());
    leftoverEffects_ = dependencies.leftoverEffects
                           ? std::move(*dependencies.leftoverEffects)
                           : LeftoverEffects::live(StandardFolders::home());
    commandLineToolEffects_ = dependencies.commandLineToolEffects
                                  ? std::move(*dependencies.commandLineToolEffects)
                                  : CommandLineToolEffects::live(StandardFolders::home());
    lastScanStore_ = std::move(dependencies.lastScanStore);
    // Left empty, the restore looks at the disk itself, one parent folder at a time.
    lastScanPathIsGone_ = std::move(dependencies.lastScanPathIsGone);
    mainActorSliceBudget_ =
        dependencies.mainActorSliceBudget.value_or(std::chrono::milliseconds(6));
    duplicateDetector_ = std::make_shared<const DuplicateFileDetector>();
    iCloudDownloadRemover_ =
        dependencies.iCloudDownloadRemover
            ? std::move(dependencies.iCloudDownloadRemover)
            : std::make_shared<const ICloudDownloadRemover>(StandardFolders::home());

    // A saved total above the limit is not believed: it is reset to zero, in the defaults too, so
    // it does not return at the next launch. A total exactly at the limit is kept.
    auto total = defaults_.integerForKey("totalRecoveredBytes");
    if (total > kMaxTotalRecoveredBytes) {
        defaults_.setInteger("totalRecoveredBytes", 0);
        total = 0;
    }
    totalMovedToTrashBytes_ = total;
    lastScanCompletedAt_ = defaults_.dateForKey("lastScanCompletedAt");
    // Presence is tested before reading, so the field stays unset when nothing was ever saved.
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

Subscription VorloStore::subscribe(std::function<void()> callback) {
    return observers_.subscribe(std::move(callback));
}

// Any number of changes before the posted block runs leads to a single notification. Three setters
// called in one main actor turn post one block, and observers then see the state after all three.
void VorloStore::didChange() {
    if (notificationPending_) {
        return;
    }
    notificationPending_ = true;
    // The block holds the flag weakly and tests it before using `this`, since the store may be
    // destroyed while the block still waits in the queue.
    std::weak_ptr<bool> alive = alive_;
    MainActor::shared().post([this, alive] {
        auto flag = alive.lock();
        // The lock fails once the store is gone, and the flag reads false while it is being
        // destroyed; either way no member is touched.
        if (!flag || !*flag) {
            return;
        }
        // Cleared before the observers run, so a change made by an observer posts a new
        // notification instead of being swallowed by this one.
        notificationPending_ = false;
        observers_.notify();
    });
}

// ---- Navigation ----

void VorloStore::setSelectedTab(Tab tab) {
    assign(selectedTab_, tab);
    // Going to any tab other than the remembered one ends the safety-filter visit; choosing the
    // remembered tab again keeps it.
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

void VorloStore::setCacheItems(CacheRowList items) {
    // The null pointer marks a wholesale replacement, for which no list of changed rows exists.
    publishCacheItems(std::move(items), nullptr);
}

// Rows, revision and change log have to move together. `flushed` describes a staged update and may
// be null. The rows are stored first, because the positions in `flushed` refer to the new list.
void VorloStore::publishCacheItems(CacheRowList items, const StagedCacheRows::Flushed* flushed) {
    assign(caches_->rows, std::move(items));
    invalidateSafeCleanupSummary();
    ++caches_->revision;
    // Known changes are logged under the new revision. Without them the chain is broken, so that
    // nobody takes an incomplete set of ids for the full difference between two revisions.
    if (flushed != nullptr && flushed->changedIDs) {
        caches_->changes.record(caches_->revision, *flushed->changedIDs);
    } else {
        caches_->changes.breakChain();
    }
    categoryInputsDidChange();
    // After a wholesale replacement the last-scan record is told only that the list changed,
    // without naming new rows.
    if (flushed == nullptr) {
        lastScanListDidChange(LastScanSection::appCaches);
        return;
    }
    // These pointers lead into the stored rows, so they must be taken after the assignment above
    // and are valid only until the list changes again.
    std::vector<const CacheItem*> newRows;
    newRows.reserve(flushed->made.size());
    for (auto at : flushed->made) {
        newRows.push_back(&caches_->rows[at]);
    }
    lastScanListDidChange(LastScanSection::appCaches, &newRows);
}

// The current revision is passed too, so the answer covers the span from the caller's revision up
// to now. Callers have to handle an empty optional, which differs from an empty set of changes.
std::optional<std::unordered_set<std::string>> VorloStore::cacheItemChangesSince(
    std::int64_t revision) const {
    return caches_->changes.since(revision, caches_->revision);
}

// The tools are stored before the derived values are refreshed, so that nothing is recomputed from
// the old list. The setters for simulators, runtimes and project groups keep the same order.
void VorloStore::setDevTools(std::vector<DevTool> tools) {
    assign(developer_->tools, std::move(tools));
    invalidateSafeCleanupSummary();
    categoryInputsDidChange();
    lastScanListDidChange(LastScanSection::devTools);
}

void VorloStore::setSimulatorDevices(std::vector<SimulatorDevice> devices) {
    assign(developer_->simulators, std::move(devices));
    invalidateSafeCleanupSummary();
    categoryInputsDidChange();
    lastScanListDidChange(LastScanSection::simulators);
}

// The running devices are kept apart from the full simulator list, so neither the summary nor the
// category inputs are refreshed; only the simulator rows of the last scan are confirmed.
void VorloStore::setRunningSimulatorDevices(std::vector<SimulatorDevice> devices) {
    assign(developer_->runningSimulators, std::move(devices));
    confirmLastScanRows(LastScanSection::simulators);
}

void VorloStore::setSimulatorRuntimes(std::vector<SimulatorRuntime> runtimes) {
    assign(developer_->runtimes, std::move(runtimes));
    invalidateSafeCleanupSummary();
    categoryInputsDidChange();
    lastScanListDidChange(LastScanSection::runtimes);
}

void VorloStore::setProjectGroups(std::vector<ProjectGroup> groups) {
    assign(developer_->projectGroups, std::move(groups));
    invalidateSafeCleanupSummary();
    categoryInputsDidChange();
    lastScanListDidChange(LastScanSection::projects);
}

// Repository states affect the safe-cleanup summary but are no list of their own, so no category
// or last-scan update follows.
void VorloStore::setDevToolRepoStatusByPath(std::map<std::string, GitWorktreeStatus> statuses) {
    assign(developer_->repoStatusByPath, std::move(statuses));
    invalidateSafeCleanupSummary();
}

// The flag is derived from the count, which makes this the place to change both; setting one alone
// would let them disagree.
void VorloStore::setDeveloperEnrichmentCount(std::int64_t count) {
    developer_->enrichmentCount = count;
    assign(developer_->isEnriching, count > 0);
}

void VorloStore::setHasFullDiskAccess(bool granted) {
    bool old = hasFullDiskAccess_;
    assign(hasFullDiskAccess_, granted);
    // The remembered answers belong to the previous access state. They are cleared before rows are
    // dropped, because the drop asks the same question and would otherwise act on old answers.
    readableWithoutFullDiskAccess_.clear();
    // Only the step from granted to revoked drops rows. A new grant, or the same value again,
    // leaves them in place.
    if (old && !granted) {
        dropRowsLockedByRevokedAccess();
    }
}

// ---- Lifetime total ----

void VorloStore::addMovedToTrashBytes(std::int64_t bytes) {
    // Zero, negative and too large amounts are logged and leave the total as it was. The lower
    // bound also keeps the total from shrinking.
    if (bytes < 1 || bytes > kLargestSingleRecovery) {
        Log::Logger{"local.glimbrook.vavez.orvell.app", "store"}.notice(
            "ignored an amount moved to the Trash outside the believable range: " +
            std::to_string(bytes));
        return;
    }
    // Both operands are within range, so the sum cannot overflow.
    auto base = std::max<std::int64_t>(totalMovedToTrashBytes_, 0);
    // A negative saved total counts as zero, so -5 plus 100 gives 100. The sum stops at the limit,
    // a value the constructor accepts when it reads the total back.
    auto total = std::min(base + bytes, kMaxTotalRecoveredBytes);
    assign(totalMovedToTrashBytes_, total);
    defaults_.setInteger("totalRecoveredBytes", total);
}

// ---- Full Disk Access ----

void VorloStore::refreshPermission() {
    // The probe runs directly on the calling thread; refreshPermissionInBackground() is the
    // variant that does not hold it up.
    applyFullDiskAccess(scanSources_.fullDiskAccess());
}

void VorloStore::applyFullDiskAccess(bool granted) {
    // An unchanged answer is ignored, which also preserves the remembered readability answers that
    // the setter would clear.
    if (granted != hasFullDiskAccess_) {
        setHasFullDiskAccess(granted);
    }
}

MainTask<bool> VorloStore::probeFullDiskAccess() {
    // The probe is copied into a local so that the background job carries its own copy and does
    // not reach into the store from another thread.
    auto probe = fullDiskAccessProbe_;
    auto future = background_->value<bool>([probe](std::stop_token) {
        return probe ? probe() : PermissionChecker().hasFullDiskAccess();
    });
    co_return co_await future;
}

MainTask<void> VorloStore::refreshPermissionInBackground() {
    // Each request takes a number, and only the latest may apply its answer. If request 1 finishes
    // after request 2 was started, its number no longer matches and its possibly outdated answer
    // is dropped.
    auto request = ++permissionProbeRequests_;
    auto granted = co_await probeFullDiskAccess();
    if (request == permissionProbeRequests_) {
        applyFullDiskAccess(granted);
    }
}

// Asking has a side effect: the permission is refreshed first, and if it turns out to be revoked,
// locked rows are dropped before this returns.
ScanAccess VorloStore::currentScanAccess() {
    refreshPermission();
    return hasFullDiskAccess_ ? ScanAccess::full : ScanAccess::limited;
}

// True only when access is granted now but the cache or developer results were gathered under
// limited access and may therefore lack rows.
bool VorloStore::cacheResultsNeedAccessRescan() const {
    return hasFullDiskAccess_ && (caches_->resultsAccess == ScanAccess::limited ||
                                  developer_->resultsAccess == ScanAccess::limited);
}

bool VorloStore::hasSessionResults(ScanStep step) const {
    if (step == ScanStep::everythingElse) {
        // Measurements are never restored: a complete one is this run's.
        return everythingElseMeasurement_ && everythingElseMeasurement_->isComplete;
    }
    if (step == ScanStep::commandLineTools) {
        // The tools fill no overview category: their own scan's completion counts.
        return commandLineTools_.hasCompletedScan;
    }
    // One category with results from this session is enough; the step does not need all of its
    // categories filled.
    for (auto category : categories(step)) {
        if (results(category).hasSessionResults()) {
            return true;
        }
    }
    return false;
}

// Each path is probed once and the answer reused until setHasFullDiskAccess() clears it, so
// repeated checks of one path do not go back to the disk.
bool VorloStore::isReadableWithoutFullDiskAccess(const std::string& path) {
    auto found = readableWithoutFullDiskAccess_.find(path);
    if (found != readableWithoutFullDiskAccess_.end()) {
        return found->second;
    }
    bool readable = readableWithoutAccessProbe_(path);
    readableWithoutFullDiskAccess_.emplace(path, readable);
    return readable;
}

// Runs in two stages: rows that cannot be read without the grant are removed, then the selection
// is cut down to what is left. With caches A and B ticked and B's row removed, only A stays
// ticked.
void VorloStore::dropRowsLockedByRevokedAccess() {
    removeScanRows(
        [this](const std::string& path) { return !isReadableWithoutFullDiskAccess(path); });
    // Built from the rows that remain, so this has to follow the removal; done earlier, it would
    // keep ids of rows about to vanish.
    std::set<std::string> cacheIDs;
    for (const auto& item : caches_->rows) {
        if (scanSelection_.cacheIDs.count(item.id()) != 0) {
            cacheIDs.insert(item.id());
        }
    }
    std::set<std::string> artifactIDs;
    for (const auto& group : developer_->projectGroups) {
        for (const auto& artifact : group.artifacts) {
            if (scanSelection_.artifactIDs.count(artifact.id()) != 0) {
                artifactIDs.insert(artifact.id());
            }
        }
    }
    scanSelection_.cacheIDs = std::move(cacheIDs);
    scanSelection_.artifactIDs = std::move(artifactIDs);
    // The two selections were written directly, so observers are told of the change here.
    didChange();
}

}  // namespace vorlo
