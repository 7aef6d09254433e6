#include "core/Deletion/FileDeleter.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <regex>

#include "core/Helper/MacOSInstallLeftovers.hpp"
#include "core/Developer/AgentWorktreeScanPolicy.hpp"
#include "core/CommandLineTools/CommandLineToolScanPolicy.hpp"
#include "core/Developer/CursorAgentLeftoverScanPolicy.hpp"
#include "core/Safety/DeletionSafetyPolicy.hpp"
#include "core/Deletion/FileProtection.hpp"
#include "core/Utilities/FolderSizing.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Safety/PermissionChecker.hpp"
#include "core/Utilities/Simctl.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/Trash/Trash.hpp"

extern char** environ;

namespace vorlo {

namespace {

constexpr const char* safetySkipReason = "This file was skipped for safety";
// The loose-weight floor of the AI model rule (100 MiB).
constexpr std::int64_t looseWeightSizeFloor = 104'857'600;

std::string key(const std::string& path) {
    return PathContainment::standardized(path);
}

std::string lastPathComponent(const std::string& path) {
    return FailedDeletionItem::defaultDisplayName(path);
}

template <typename Value>
std::optional<Value> lookup(const FileDeleter::PathMap<Value>& map, const std::string& key) {
    auto found = map.find(key);
    return found == map.end() ? std::nullopt : std::optional<Value>(found->second);
}

FileDeleter::Environment processEnvironment() {
    FileDeleter::Environment environment;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const auto equals = text.find('=');
        if (equals != std::string::npos) {
            environment.emplace(text.substr(0, equals), text.substr(equals + 1));
        }
    }
    return environment;
}

bool fileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

// The accumulators of one run, and its cached Full Disk Access answer.
struct FileDeleter::Run {
    DeletionRoute route;
    DeletionProgressCallback onProgress;
    std::int64_t bytesMovedToTrash = 0;
    std::int64_t bytesRemovedDirectly = 0;
    std::vector<DeletedItem> deletedItems;
    std::vector<FailedDeletionItem> failedItems;
    std::vector<SkippedDeletionItem> skippedItems;
    std::vector<std::string> ownershipWarningPaths;
    std::vector<KeptRuntimeDownload> keptRuntimeDownloads;
    std::optional<bool> fullDiskAccess;

    void progress(const DeletionProgressEvent& event) const {
        if (onProgress) {
            onProgress(event);
        }
    }
    void safetySkip(const std::string& path, const std::optional<std::string>& name,
                    const DeletionRoute& itemRoute) {
        skippedItems.emplace_back(path, name, safetySkipReason, true, itemRoute);
    }
    DeletionReport report(std::optional<VolumeCapacity> before,
                          std::optional<VolumeCapacity> after) {
        DeletionReport result;
        result.bytesMovedToTrash = bytesMovedToTrash;
        result.bytesRemovedDirectly = bytesRemovedDirectly;
        result.deletedItems = std::move(deletedItems);
        result.failedItems = std::move(failedItems);
        result.skippedItems = std::move(skippedItems);
        result.capacityBefore = before;
        result.capacityAfter = after;
        result.timestamp = std::chrono::system_clock::now();
        result.ownershipWarningPaths = std::move(ownershipWarningPaths);
        result.keptRuntimeDownloads = std::move(keptRuntimeDownloads);
        return result;
    }
};

FileDeleter::Effects::Effects()
    : simulatorRuntimeRemover(liveSimulatorRuntimeRemover),
      simulatorDeviceRemover([](const std::string& udid, const std::string& folder) {
          return removeSimulatorDevice(udid, folder, Simctl::run, fileExists, 0.5);
      }),
      privilegedMover(PrivilegedMover::live()),
      installLeftoverRule([] {
          return MacOSInstallLeftovers::isLeftover(
              MacOSInstallLeftovers::root(), MacOSInstallLeftovers::systemVersionFile(),
              MacOSInstallLeftovers::installHistoryFile(), std::chrono::system_clock::now());
      }),
      home(StandardFolders::home()),
      trash([](const std::string& path) -> std::optional<PlatformError> {
          TrashOutcome outcome = Trash::live().moveToTrash(path);
          if (outcome) {
              return std::nullopt;
          }
          return outcome.error->error;
      }),
      listContents(visibleContents),
      fullDiskAccessGranted([] { return PermissionChecker().hasFullDiskAccess(); }),
      gate{DeletionSafetyPolicy::isOfferedForCleanup, DeletionSafetyPolicy::evaluate,
           DeletionSafetyPolicy::shouldDeleteContentsOnly},
      userSelected{{},
                   {},
                   {},
                   [](const std::string& home) {
                       // Computed afresh per deletion: a tool that stopped pairing since
                       // the scan is no longer removable as a command-line tool.
                       const auto paths = CommandLineToolScanPolicy::eligiblePaths(
                           home, CommandLineToolCatalog::shared(), sharedAppCatalogFolders());
                       return PathSet(paths.begin(), paths.end());
                   }},
      appBundles{{}, {}, {}, {}, {}, {}},
      environment(processEnvironment) {}

FileDeleter::FileDeleter(Effects effects) : effects_(std::move(effects)) {}

const Log::Logger& FileDeleter::simulatorLog() {
    static const Log::Logger logger{"local.glimbrook.vavez.orvell.app", "simulators"};
    return logger;
}

// ---------------------------------------------------------------------------
// Batch removal of cleaning items.

DeletionReport FileDeleter::deleteItems(const std::vector<std::string>& items,
                                        const PathMap<std::string>& pathToDisplayName,
                                        const PathMap<std::int64_t>& pathToExpectedSizeBytes,
                                        const PathMap<std::string>& simulatorRuntimeIDsByPath,
                                        const DeletionProgressCallback& onProgress,
                                        std::stop_token stop) const {
    // The current user's home, as the platform reports it (not the `home`
    // field, which user-selected removals use).
    const std::string home = StandardFolders::home();
    const std::string standardizedHome = key(home);
    const std::optional<VolumeCapacity> before = VolumeCapacityReader::read(home);
    Run run;
    run.route = DeletionRoute::cache();
    run.onProgress = onProgress;
    const std::string leftoverRoot = MacOSInstallLeftovers::root();
    std::vector<std::string> leftovers;

    for (const std::string& path : items) {
        const std::string itemKey = key(path);
        const std::optional<std::string> mappedName = lookup(pathToDisplayName, itemKey);
        const std::string name = mappedName ? *mappedName : lastPathComponent(path);
        const auto offered = [&] {
            return effects_.gate.isOfferedForCleanup && effects_.gate.isOfferedForCleanup(path);
        };
        const auto decision = [&] {
            return effects_.gate.evaluate ? effects_.gate.evaluate(path)
                                          : DeletionSafetyDecision::notAllowListed;
        };

        // a. Leftovers of a macOS installation: all go to the helper together.
        if (MacOSInstallLeftovers::isEntryPath(itemKey, leftoverRoot)) {
            if (!offered() || decision() != DeletionSafetyDecision::allowed) {
                run.safetySkip(path, mappedName, run.route);
            } else {
                leftovers.push_back(path);
            }
            continue;
        }

        // b. Simulator runtimes: the simulator tool deletes them.
        if (auto identifier = lookup(simulatorRuntimeIDsByPath, itemKey)) {
            run.progress(DeletionProgressEvent::itemStarted(name));
            const std::int64_t expected = lookup(pathToExpectedSizeBytes, itemKey).value_or(0);
            SimulatorRuntimeRemoval removal =
                effects_.simulatorRuntimeRemover
                    ? effects_.simulatorRuntimeRemover(*identifier, stop)
                    : SimulatorRuntimeRemoval::failed("no simulator runtime remover");
            switch (removal.kind) {
                case SimulatorRuntimeRemoval::Kind::removed: {
                    const std::int64_t bytes = runtimeRemovedBytes(
                        expected, removal.freed, removal.download, removal.isLegacyImage);
                    run.bytesRemovedDirectly += bytes;
                    run.deletedItems.emplace_back(path, bytes, mappedName, false);
                    if (removal.download.kind == RuntimeDownloadAfterRemoval::Kind::kept) {
                        run.keptRuntimeDownloads.push_back({name, removal.download.bytes});
                    }
                    run.progress(DeletionProgressEvent::itemFinished(bytes));
                    break;
                }
                case SimulatorRuntimeRemoval::Kind::refused:
                    simulatorLog().notice("Skipped simulator runtime " + *identifier + ": " +
                                          removal.text);
                    run.safetySkip(path, mappedName, run.route);
                    break;
                case SimulatorRuntimeRemoval::Kind::failed:
                    Log::system("Glimbrook: failed to delete simulator runtime " + *identifier +
                                " — " + removal.text);
                    run.failedItems.emplace_back(path, mappedName, CleanFailureReason::unknown,
                                                 expected, run.route);
                    break;
            }
            continue;
        }

        // c, d. The gate.
        if (!offered()) {
            run.safetySkip(path, mappedName, run.route);
            continue;
        }
        if (const DeletionSafetyDecision verdict = decision();
            verdict != DeletionSafetyDecision::allowed) {
            run.skippedItems.emplace_back(path, mappedName, skipReason(verdict).value_or(""),
                                          isUserVisibleSkip(verdict), run.route);
            continue;
        }

        // e. Agent folders pass their own boundaries as well.
        const bool cursor =
            CursorAgentLeftoverScanPolicy::looksLikeCursorLeftoverPath(itemKey, home);
        const bool worktree = AgentWorktreeScanPolicy::looksLikeAgentWorktreePath(itemKey, home);
        if (cursor || worktree) {
            const bool whitelisted = !cursor || CursorAgentLeftoverScanPolicy::isWhitelistedPath(
                                                    itemKey, standardizedHome);
            const bool bounded =
                !worktree || AgentWorktreeScanPolicy::passesImmediateTrashBoundary(itemKey, home);
            if (!whitelisted || !bounded) {
                run.safetySkip(path, mappedName, run.route);
                continue;
            }
        }

        // f, g. Folders of which only the contents go.
        run.progress(DeletionProgressEvent::itemStarted(name));
        if (effects_.gate.shouldDeleteContentsOnly &&
            effects_.gate.shouldDeleteContentsOnly(path)) {
            deleteContentsOnly(run, path, itemKey, mappedName, pathToExpectedSizeBytes);
            continue;
        }

        // h. The size: the caller's, else measured.
        std::int64_t size = 0;
        if (auto expected = lookup(pathToExpectedSizeBytes, itemKey)) {
            size = *expected;
        } else {
            size = FolderSizing::directoryByteSizeIfMeasurable(path, false).value_or(0);
        }

        // i. Simulator devices: the simulator tool deletes them.
        if (auto udid = coreSimulatorDeviceUDID(path)) {
            SimulatorDeviceRemoval removal =
                effects_.simulatorDeviceRemover
                    ? effects_.simulatorDeviceRemover(*udid, path)
                    : SimulatorDeviceRemoval::failed(CleanFailureReason::simulatorToolsMissing,
                                                     "no simulator device remover");
            if (removal.kind == SimulatorDeviceRemoval::Kind::failed) {
                simulatorLog().error("simctl could not delete simulator " + *udid + ": " +
                                     removal.detail);
                run.failedItems.emplace_back(path, mappedName, removal.reason, size, run.route);
            } else {
                run.bytesRemovedDirectly += size;
                run.deletedItems.emplace_back(path, size, mappedName, false);
                run.progress(DeletionProgressEvent::itemFinished(size));
            }
            continue;
        }

        // j. The gate's live refusals are asked again just before the move.
        if (!offered()) {
            run.safetySkip(path, mappedName, run.route);
            continue;
        }

        // k. To the Trash.
        std::optional<PlatformError> error =
            effects_.trash ? effects_.trash(path) : PlatformError::posix(ENOSYS);
        if (!error) {
            run.bytesMovedToTrash += size;
            run.deletedItems.emplace_back(path, size, mappedName, true);
            run.progress(DeletionProgressEvent::itemFinished(size));
        } else {
            recordDeletionFailure(run, path, *error, mappedName, size, run.route);
        }
    }

    if (!leftovers.empty()) {
        moveInstallLeftovers(run, leftovers, pathToDisplayName, pathToExpectedSizeBytes);
    }
    return run.report(before, VolumeCapacityReader::read(home));
}

void FileDeleter::deleteContentsOnly(Run& run, const std::string& folder,
                                     const std::string& folderKey,
                                     const std::optional<std::string>& mappedName,
                                     const PathMap<std::int64_t>& sizes) const {
    Listing listing = effects_.listContents ? effects_.listContents(folder)
                                            : Listing{std::nullopt, PlatformError::posix(ENOSYS)};
    if (!listing.entries) {
        recordDeletionFailure(run, folder, listing.error, mappedName,
                              lookup(sizes, folderKey).value_or(0), run.route);
        return;
    }
    std::vector<std::string> kept;
    for (const std::string& entry : *listing.entries) {
        if (effects_.gate.isOfferedForCleanup && effects_.gate.isOfferedForCleanup(entry)) {
            kept.push_back(entry);
        }
    }
    const PathMap<std::int64_t> entrySizes = contentsEntrySizes(kept);
    std::int64_t moved = 0;
    bool anyMoved = false;
    for (const std::string& entry : kept) {
        const std::int64_t size = lookup(entrySizes, entry).value_or(0);
        std::optional<PlatformError> error =
            effects_.trash ? effects_.trash(entry) : PlatformError::posix(ENOSYS);
        if (!error) {
            moved += size;
            anyMoved = true;
            run.progress(DeletionProgressEvent::bytesMoved(size));
        } else {
            recordDeletionFailure(run, entry, *error, lastPathComponent(entry), size, run.route);
        }
    }
    if (anyMoved) {
        run.bytesMovedToTrash += moved;
        run.deletedItems.emplace_back(folder, moved, mappedName, true);
        run.progress(DeletionProgressEvent::itemFinished(0));
    }
}

void FileDeleter::moveInstallLeftovers(Run& run, const std::vector<std::string>& leftovers,
                                       const PathMap<std::string>& pathToDisplayName,
                                       const PathMap<std::int64_t>& pathToExpectedSizeBytes) const {
    if (!effects_.installLeftoverRule || !effects_.installLeftoverRule()) {
        for (const std::string& path : leftovers) {
            run.safetySkip(path, lookup(pathToDisplayName, key(path)), run.route);
        }
        return;
    }
    const std::string& first = leftovers.front();
    run.progress(DeletionProgressEvent::itemStarted(
        lookup(pathToDisplayName, key(first)).value_or(lastPathComponent(first))));
    std::set<UUID> candidates;
    for (const std::string& path : leftovers) {
        const std::string itemKey = key(path);
        std::int64_t size = 0;
        if (auto expected = lookup(pathToExpectedSizeBytes, itemKey)) {
            size = *expected;
        } else {
            const FolderSizing::Sizes measured =
                FolderSizing::directorySizes({path}, FolderSizing::Split::coarse, false);
            size = lookup(measured, itemKey).value_or(0);
        }
        run.failedItems.emplace_back(path, lookup(pathToDisplayName, itemKey),
                                     CleanFailureReason::unknown, size, run.route);
        candidates.insert(run.failedItems.back().id);
    }
    PrivilegedMoveResult result = effects_.privilegedMover
                                      ? effects_.privilegedMover(leftovers)
                                      : PrivilegedMover::helperNotInstalled(leftovers);
    foldPrivilegedResult(result, candidates, run.bytesMovedToTrash, run.deletedItems,
                         run.failedItems, run.ownershipWarningPaths, pathToDisplayName,
                         run.onProgress);
}

void FileDeleter::recordDeletionFailure(Run& run, const std::string& path,
                                        const PlatformError& error,
                                        const std::optional<std::string>& displayName,
                                        std::int64_t sizeBytes, const DeletionRoute& route) const {
    std::optional<CleanFailureReason> reason = CleanFailureClassification::resolved(
        error, path, [this, &run] { return knownFullDiskAccess(run); });
    if (!reason) {
        Log::system("Glimbrook: item already gone, skipping " + path);
        return;
    }
    Log::system("Glimbrook: failed to delete " + path + " — " + error.localizedDescription);
    run.failedItems.emplace_back(path, displayName, *reason, sizeBytes, route);
}

bool FileDeleter::knownFullDiskAccess(Run& run) const {
    if (!run.fullDiskAccess) {
        run.fullDiskAccess =
            effects_.fullDiskAccessGranted ? effects_.fullDiskAccessGranted() : false;
    }
    return *run.fullDiskAccess;
}

// ---------------------------------------------------------------------------
// Items the user picked one by one.

DeletionReport FileDeleter::deleteUserSelectedFiles(
    const std::vector<std::string>& items, const PathMap<std::string>& pathToDisplayName,
    const PathMap<std::int64_t>& pathToExpectedSizeBytes, const PathSet& aiModelPaths,
    const PathSet& privilegedEligiblePaths, const PathSet& privilegedBundlePaths,
    const DeletionProgressCallback& onProgress) const {
    const std::string& home = effects_.home;
    const std::optional<VolumeCapacity> before = VolumeCapacityReader::read(home);
    const PathSet commandLineToolPaths = effects_.userSelected.commandLineToolPaths
                                             ? effects_.userSelected.commandLineToolPaths(home)
                                             : PathSet{};
    const Environment environment = effects_.environment ? effects_.environment() : Environment{};
    const std::string volumes = Locations::resolve("/Volumes");
    const UserSelectedRules& rules = effects_.userSelected;
    Run run;
    run.onProgress = onProgress;

    for (const std::string& path : items) {
        const std::string itemKey = key(path);
        const std::optional<std::string> mappedName = lookup(pathToDisplayName, itemKey);
        const std::string name = mappedName ? *mappedName : lastPathComponent(path);
        const bool isAIModel = aiModelPaths.count(itemKey) > 0;
        const DeletionRoute route =
            DeletionRoute::userSelected(isAIModel, privilegedEligiblePaths.count(itemKey) > 0);

        const auto aiModelRule = [&] {
            return rules.aiModelEligible &&
                   rules.aiModelEligible(path, home, environment, looseWeightSizeFloor);
        };
        bool eligible = false;
        if (isAIModel) {
            eligible = aiModelRule();
        } else {
            eligible = (rules.largeFileEligible && rules.largeFileEligible(path, home, volumes)) ||
                       aiModelRule() ||
                       (rules.uninstallEligible && rules.uninstallEligible(path, home)) ||
                       commandLineToolPaths.count(itemKey) > 0;
        }
        if (!eligible) {
            run.safetySkip(path, mappedName, route);
            continue;
        }

        run.progress(DeletionProgressEvent::itemStarted(name));
        const std::optional<std::int64_t> expected = lookup(pathToExpectedSizeBytes, itemKey);
        const std::int64_t size = expected ? *expected : FolderSizing::singleFileSize(path);
        std::optional<PlatformError> error =
            effects_.trash ? effects_.trash(path) : PlatformError::posix(ENOSYS);
        if (!error) {
            run.bytesMovedToTrash += size;
            run.deletedItems.emplace_back(path, size, mappedName, true);
            run.progress(DeletionProgressEvent::itemFinished(size));
        } else {
            recordDeletionFailure(run, path, *error, mappedName, size, route);
        }
    }

    if (!privilegedEligiblePaths.empty()) {
        applyPrivilegedFallback(run, privilegedEligiblePaths, privilegedBundlePaths,
                                pathToDisplayName);
    }
    DeletionReport report = run.report(before, VolumeCapacityReader::read(home));
    report.bytesRemovedDirectly = 0;
    report.keptRuntimeDownloads.clear();
    return report;
}

bool FileDeleter::isChosenBundle(const std::string& path,
                                 const PathSet& privilegedBundlePaths) const {
    const std::string standardized = key(path);
    if (privilegedBundlePaths.count(standardized) == 0) {
        return false;
    }
    const std::string name = lastPathComponent(standardized);
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || name.substr(dot + 1) != "app") {
        return false;
    }
    const AppBundleRules& rules = effects_.appBundles;
    if (!rules.isRealAppBundle || !rules.isRealAppBundle(standardized)) {
        return false;
    }
    if (!rules.appFolderRoots || !rules.folderDepth) {
        return false;
    }
    std::vector<std::string> roots;
    for (const std::string& root : rules.appFolderRoots(effects_.home)) {
        roots.push_back(key(root));
    }
    return rules.folderDepth(standardized, roots, effects_.home).has_value();
}

bool FileDeleter::helperCanReach(const std::string& path,
                                 const PathSet& privilegedBundlePaths) const {
    const std::string standardized = key(path);
    const AppBundleRules& rules = effects_.appBundles;
    if (!rules.isOnHomeVolume || !rules.isOnHomeVolume(standardized, effects_.home)) {
        return false;
    }
    if (!isChosenBundle(path, privilegedBundlePaths)) {
        return true;
    }
    if (!rules.builtInRoots || !rules.reachDepth) {
        return false;
    }
    std::vector<std::string> roots;
    for (const std::string& root : rules.builtInRoots(effects_.home)) {
        roots.push_back(key(root));
    }
    return rules.reachDepth(standardized, roots).has_value();
}

void FileDeleter::applyPrivilegedFallback(Run& run, const PathSet& privilegedEligiblePaths,
                                          const PathSet& privilegedBundlePaths,
                                          const PathMap<std::string>& pathToDisplayName) const {
    const auto replaced = [](const FailedDeletionItem& old, CleanFailureReason reason) {
        return FailedDeletionItem(old.path, old.displayName, reason, old.sizeBytes, old.route);
    };
    // 1, 2. Protected bundles, and bundles the helper cannot reach.
    std::vector<FailedDeletionItem> passed;
    passed.reserve(run.failedItems.size());
    for (const FailedDeletionItem& item : run.failedItems) {
        const bool chosen = isChosenBundle(item.path, privilegedBundlePaths);
        if (chosen && item.reason == CleanFailureReason::needsFullDiskAccess &&
            FileProtection::blocksRemoval(item.path)) {
            passed.push_back(replaced(item, CleanFailureReason::systemProtected));
        } else {
            passed.push_back(item);
        }
    }
    for (FailedDeletionItem& item : passed) {
        const bool unreachable = isChosenBundle(item.path, privilegedBundlePaths) &&
                                 !helperCanReach(item.path, privilegedBundlePaths);
        if (unreachable && (item.reason == CleanFailureReason::needsFullDiskAccess ||
                            item.reason == CleanFailureReason::needsAdministrator ||
                            item.reason == CleanFailureReason::unknown)) {
            item = replaced(item, CleanFailureReason::moveInFinder);
        }
    }
    run.failedItems = std::move(passed);

    // 3. Candidates for the helper.
    std::vector<std::string> candidatePaths;
    std::set<UUID> candidateIDs;
    for (const FailedDeletionItem& item : run.failedItems) {
        if (privilegedEligiblePaths.count(key(item.path)) == 0 || !fileExists(item.path) ||
            !helperCanReach(item.path, privilegedBundlePaths)) {
            continue;
        }
        const bool byReason = item.reason == CleanFailureReason::unknown ||
                              (item.reason == CleanFailureReason::needsFullDiskAccess &&
                               isChosenBundle(item.path, privilegedBundlePaths));
        if (byReason) {
            candidatePaths.push_back(item.path);
            candidateIDs.insert(item.id);
        }
    }
    if (candidatePaths.empty()) {
        return;
    }
    // 4. One request, then the fold.
    PrivilegedMoveResult result = effects_.privilegedMover
                                      ? effects_.privilegedMover(candidatePaths)
                                      : PrivilegedMover::helperNotInstalled(candidatePaths);
    foldPrivilegedResult(result, candidateIDs, run.bytesMovedToTrash, run.deletedItems,
                         run.failedItems, run.ownershipWarningPaths, pathToDisplayName,
                         run.onProgress);
}

// ---------------------------------------------------------------------------
// Retrying one row.

RetryOutcome FileDeleter::retryDeleteItem(
    const std::string& path, const std::optional<std::string>& displayName,
    std::int64_t expectedSizeBytes, const DeletionRoute& route,
    const std::optional<std::string>& simulatorRuntimeID) const {
    const std::string itemKey = key(path);
    if (!simulatorRuntimeID && !coreSimulatorDeviceUDID(path) && !stillOnDisk(path)) {
        return RetryOutcome::alreadyGone();
    }
    const PathMap<std::string> names{{itemKey, displayName.value_or(lastPathComponent(path))}};
    const PathMap<std::int64_t> sizes{{itemKey, expectedSizeBytes}};
    DeletionReport report;
    switch (route.kind) {
        case DeletionRoute::Kind::cache: {
            PathMap<std::string> runtimes;
            if (simulatorRuntimeID) {
                runtimes.emplace(itemKey, *simulatorRuntimeID);
            }
            report = deleteItems({path}, names, sizes, runtimes);
            break;
        }
        case DeletionRoute::Kind::lockedUninstall:
            return RetryOutcome::stillFailed(CleanFailureReason::needsAdministrator);
        case DeletionRoute::Kind::userSelected: {
            const PathSet ai = route.isAIModel ? PathSet{itemKey} : PathSet{};
            const PathSet eligible = route.privilegedEligible ? PathSet{itemKey} : PathSet{};
            report = deleteUserSelectedFiles({path}, names, sizes, ai, eligible, {});
            break;
        }
    }
    if (!report.deletedItems.empty()) {
        const bool allToTrash =
            std::all_of(report.deletedItems.begin(), report.deletedItems.end(),
                        [](const DeletedItem& item) { return item.movedToTrash; });
        return RetryOutcome::cleared(report.bytesMovedToTrash + report.bytesRemovedDirectly,
                                     allToTrash, report.failedItems, report.keptRuntimeDownloads);
    }
    if (!report.failedItems.empty()) {
        return RetryOutcome::stillFailed(report.failedItems.front().reason);
    }
    if (!report.skippedItems.empty()) {
        return RetryOutcome::stillFailed(CleanFailureReason::safetySkipped);
    }
    return RetryOutcome::alreadyGone();
}

// ---------------------------------------------------------------------------
// Static helpers.

FileDeleter::Listing FileDeleter::visibleContents(const std::string& folder) {
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) {
        return {std::nullopt, PlatformError::posix(errno)};
    }
    std::vector<std::string> names;
    errno = 0;
    while (dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (!name.empty() && name.front() != '.') {
            names.push_back(name);
        }
        errno = 0;
    }
    const int error = errno;
    ::closedir(directory);
    if (error != 0) {
        return {std::nullopt, PlatformError::posix(error)};
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> entries;
    entries.reserve(names.size());
    const std::string base =
        folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
    for (const std::string& name : names) {
        entries.push_back(base == "/" ? "/" + name : base + "/" + name);
    }
    return {std::move(entries), {}};
}

bool FileDeleter::removesDirectly(const std::string& path, const PathSet& simulatorRuntimePaths) {
    return simulatorRuntimePaths.count(key(path)) > 0 || coreSimulatorDeviceUDID(path).has_value();
}

std::int64_t FileDeleter::runtimeRemovedBytes(std::int64_t listed,
                                              const VolumeCapacityReader::SettledGain& freed,
                                              const RuntimeDownloadAfterRemoval& download,
                                              bool isLegacyImage) {
    switch (freed.kind) {
        case VolumeCapacityReader::SettledGain::Kind::gained:
            return freed.bytes;
        case VolumeCapacityReader::SettledGain::Kind::unknown:
            return download.kind == RuntimeDownloadAfterRemoval::Kind::notKept && !isLegacyImage
                       ? listed
                       : 0;
        case VolumeCapacityReader::SettledGain::Kind::belowNoiseFloor:
            return 0;
    }
    return 0;
}

std::optional<std::string> FileDeleter::coreSimulatorDeviceUDID(const std::string& path) {
    const std::string standardized = key(path);
    const std::string name = lastPathComponent(standardized);
    if (!UUID::fromString(name)) {
        return std::nullopt;
    }
    const auto slash = standardized.rfind('/');
    if (slash == std::string::npos || slash == 0) {
        return std::nullopt;
    }
    if (lastPathComponent(standardized.substr(0, slash)) != "Devices") {
        return std::nullopt;
    }
    if (standardized.find("CoreSimulator/Devices") == std::string::npos) {
        return std::nullopt;
    }
    return name;
}

FileDeleter::PathMap<std::int64_t> FileDeleter::contentsEntrySizes(
    const std::vector<std::string>& entries) {
    PathMap<std::int64_t> sizes;
    std::vector<std::string> folders;
    for (const std::string& entry : entries) {
        struct stat info {};
        if (::lstat(entry.c_str(), &info) != 0) {
            sizes[entry] = 0;
            continue;
        }
        if (!S_ISDIR(info.st_mode)) {
            sizes[entry] = static_cast<std::int64_t>(info.st_blocks) * 512;
            continue;
        }
        folders.push_back(entry);
    }
    if (!folders.empty()) {
        const FolderSizing::Sizes measured =
            FolderSizing::directorySizes(folders, FolderSizing::Split::coarse, false);
        for (const std::string& folder : folders) {
            sizes[folder] = lookup(measured, key(folder)).value_or(0);
        }
    }
    return sizes;
}

bool FileDeleter::stillOnDisk(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        return true;
    }
    return errno != ENOENT && errno != ENOTDIR;
}

CleanFailureReason FileDeleter::reasonAfterHelperFailure(const std::string& path,
                                                         std::optional<int> code,
                                                         HelperMoveRefusal refusal) {
    switch (refusal) {
        case HelperMoveRefusal::notAdministrator:
            return CleanFailureReason::needsAdministratorAccount;
        case HelperMoveRefusal::accepted:
            break;
        default:
            return CleanFailureReason::unknown;
    }
    if (!code) {
        return CleanFailureReason::unknown;
    }
    if (*code == 16) {
        return CleanFailureReason::inUse;
    }
    if (*code == 1 || *code == 13) {
        return FileProtection::blocksRemoval(path) ? CleanFailureReason::systemProtected
                                                   : CleanFailureReason::unknown;
    }
    return CleanFailureReason::unknown;
}

void FileDeleter::foldPrivilegedResult(
    const PrivilegedMoveResult& result, const std::set<UUID>& candidateIDs,
    std::int64_t& bytesMovedToTrash, std::vector<DeletedItem>& deletedItems,
    std::vector<FailedDeletionItem>& failedItems, std::vector<std::string>& ownershipWarningPaths,
    const PathMap<std::string>& pathToDisplayName, const DeletionProgressCallback& onProgress) {
    const auto standardizedSet = [](const std::vector<std::string>& paths) {
        PathSet set;
        for (const std::string& path : paths) {
            set.insert(key(path));
        }
        return set;
    };
    const PathSet moved = standardizedSet(result.moved);
    const PathSet indeterminate = standardizedSet(result.indeterminate);
    const PathSet ownershipIncomplete = standardizedSet(result.ownershipIncomplete);
    PathMap<int> codes;
    for (const auto& [path, code] : result.failureCodes) {
        codes.emplace(key(path), code);  // the first one met keeps its number
    }

    const auto recordMoved = [&](const FailedDeletionItem& item, const std::string& itemKey) {
        bytesMovedToTrash += item.sizeBytes;
        deletedItems.emplace_back(item.path, item.sizeBytes,
                                  lookup(pathToDisplayName, itemKey).value_or(item.displayName),
                                  true);
        if (ownershipIncomplete.count(itemKey) > 0) {
            ownershipWarningPaths.push_back(item.path);
        }
        if (onProgress) {
            onProgress(DeletionProgressEvent::itemFinished(item.sizeBytes));
        }
    };
    const auto replaced = [](const FailedDeletionItem& old, CleanFailureReason reason) {
        return FailedDeletionItem(old.path, old.displayName, reason, old.sizeBytes, old.route);
    };

    std::vector<FailedDeletionItem> remaining;
    remaining.reserve(failedItems.size());
    for (const FailedDeletionItem& item : failedItems) {
        const std::string itemKey = key(item.path);
        if (moved.count(itemKey) > 0) {
            recordMoved(item, itemKey);
        } else if (indeterminate.count(itemKey) > 0) {
            if (!fileExists(item.path)) {
                recordMoved(item, itemKey);
            } else if (item.reason == CleanFailureReason::needsFullDiskAccess) {
                remaining.push_back(replaced(item, CleanFailureReason::unknown));
            } else {
                remaining.push_back(item);
            }
        } else if (candidateIDs.count(item.id) > 0) {
            const CleanFailureReason reason =
                result.helperAvailable
                    ? reasonAfterHelperFailure(item.path, lookup(codes, itemKey), result.refusal)
                    : CleanFailureReason::needsAdministrator;
            remaining.push_back(replaced(item, reason));
        } else {
            remaining.push_back(item);
        }
    }
    failedItems = std::move(remaining);
}

}  // namespace vorlo
