/*
 * Removes items through injected effects and gathers what happened in a Run, which becomes the
 * report. A batch item may be taken by a route before the gate; otherwise it must pass the gate,
 * and is then emptied in place, handed to a later route or moved to the Trash. Items the user
 * picked are judged by separate eligibility rules but share the Trash move and the handling of
 * refusals. Routes get a finish step before the report is made. A retry sends one path through the
 * same entry points, and the helper's answers are folded into the failures afterwards.
 */
#include "core/Deletion/FileDeleter.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <regex>

#include "core/Deletion/FileProtection.hpp"
#include "core/Deletion/RemovalRun.hpp"
#include "core/Utilities/FolderSizing.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/Volumes/MountedVolumes.hpp"

namespace vorlo {

namespace {

// The loose-weight floor of the AI model rule (100 MiB).
constexpr std::int64_t looseWeightSizeFloor = 104'857'600;

// The spelling used for lookups in path maps and sets, so callers must key theirs the same way.
// Effects and records mostly get the path as it was given.
std::string key(const std::string& path) {
    return PathContainment::standardized(path);
}

std::string lastPathComponent(const std::string& path) {
    return FailedDeletionItem::defaultDisplayName(path);
}

// Returns a copy. A missing key gives nothing, which callers can tell apart from a stored 0.
template <typename Value>
std::optional<Value> valueFor(const FileDeleter::PathMap<Value>& map, const std::string& key) {
    auto found = map.find(key);
    return found == map.end() ? std::nullopt : std::optional<Value>(found->second);
}

// The cause of an item whose name was swapped while the helper moved it,
// when what took its place could not go back: where that now lies.
std::string leftInTrashCause(const std::string& trashEntry) {
    return Bundle::localizedFormat(
        "It was swapped for another item while it was moved; that item is in the Trash as “%@”",
        {FailedDeletionItem::defaultDisplayName(trashEntry)});
}

// An item sent to the helper whose answer never came (the connection ended,
// or the wait ran out) and that is still in its place: not moved, for a
// reason no one told.
std::string unconfirmedMoveCause() {
    return Bundle::localizedString(
        "The helper stopped before it confirmed the move, and the item is still where it was");
}

// A move the helper turned down while an earlier one of the user's still
// waits for an administrator (its dialog open, maybe on another screen).
std::string approvalPendingCause() {
    return Bundle::localizedString(
        "An earlier request of yours is still waiting for an administrator's approval; answer it "
        "first, then try again");
}

// Why the helper did not move an item it was sent: its own error, the item
// swapped during the move, or its verdict on the whole request.
std::string helperFailureCause(const PrivilegedMoveResult& result, std::optional<int> code,
                               const std::optional<std::string>& leftInTrashEntry) {
    // The swap outranks the refusal and the refusal outranks the code, because the earlier ones
    // tell the user what to do or where to look. With none of them the cause is empty.
    if (leftInTrashEntry) {
        return leftInTrashCause(*leftInTrashEntry);
    }
    if (result.refusal == HelperMoveRefusal::approvalPending) {
        return approvalPendingCause();
    }
    return code ? PlatformError::posix(*code).localizedDescription : std::string();
}

}  // namespace

// Denying defaults: questions answer no, measurements give nothing or zero, and actions report
// failure. A deleter built from these alone moves nothing, so a forgotten effect shows up as a
// refusal and not as a removal.
FileDeleter::Effects::Effects()
    : simulatorRuntimeRemover([](const std::string&, std::stop_token) {
          return SimulatorRuntimeRemoval::failed("no simulator runtime remover");
      }),
      simulatorDeviceRemover([](const std::string&, const std::string&) {
          return SimulatorDeviceRemoval::failed(CleanFailureReason::simulatorToolsMissing,
                                                "no simulator device remover");
      }),
      privilegedMover([](const std::vector<std::string>& paths) {
          return PrivilegedMover::helperNotInstalled(paths);
      }),
      installLeftoverRule([] { return false; }),
      trash([](const std::string&) -> std::optional<PlatformError> {
          return PlatformError::posix(ENOSYS);
      }),
      listContents(
          [](const std::string&) { return Listing(unexpected(PlatformError::posix(ENOSYS))); }),
      fullDiskAccessGranted([] { return false; }),
      gate{[](const std::string&) { return false; },
           [](const std::string&) { return DeletionSafetyDecision::notAllowListed; },
           [](const std::string&) { return false; },
           [](const std::string&, const std::string&) { return false; }},
      userSelected{[](const std::string&, const std::string&, const Environment&, std::int64_t) {
                       return false;
                   },
                   [](const std::string&, const std::string&, const std::string&) { return false; },
                   [](const std::string&, const std::string&) { return false; },
                   [](const std::string&) { return PathSet{}; }},
      appBundles{
          [](const std::string&) { return false; },
          [](const std::string&) { return std::vector<std::string>{}; },
          [](const std::string&, const std::vector<std::string>&, const std::string&) {
              return std::optional<int>();
          },
          [](const std::string&, const std::string&) { return false; },
          [](const std::string&) { return std::vector<std::string>{}; },
          [](const std::string&, const std::vector<std::string>&) { return std::optional<int>(); }},
      environment([] { return Environment{}; }),
      capacity([](const std::string&) { return std::optional<VolumeCapacity>(); }),
      itemSize([](const std::string&) { return std::optional<std::int64_t>(); }),
      fileSize([](const std::string&) { return std::int64_t{0}; }),
      folderSizes([](const std::vector<std::string>&) { return FolderSizing::Sizes{}; }) {}

namespace {

// Each effect the caller left empty takes its denying default.
FileDeleter::Effects denyingWhereEmpty(FileDeleter::Effects effects) {
    // Calling an empty std::function throws std::bad_function_call, so the gaps are filled once
    // here and the methods call effects without testing them. The home folder and the routes are
    // kept as given.
    const FileDeleter::Effects deny;
    const auto fill = [](auto& field, const auto& fallback) {
        if (!field) {
            field = fallback;
        }
    };
    // The fields are listed by hand, so a new effect needs a line here as well as a default above.
    fill(effects.simulatorRuntimeRemover, deny.simulatorRuntimeRemover);
    fill(effects.simulatorDeviceRemover, deny.simulatorDeviceRemover);
    fill(effects.privilegedMover, deny.privilegedMover);
    fill(effects.installLeftoverRule, deny.installLeftoverRule);
    fill(effects.trash, deny.trash);
    fill(effects.listContents, deny.listContents);
    fill(effects.fullDiskAccessGranted, deny.fullDiskAccessGranted);
    fill(effects.gate.isOfferedForCleanup, deny.gate.isOfferedForCleanup);
    fill(effects.gate.evaluate, deny.gate.evaluate);
    fill(effects.gate.shouldDeleteContentsOnly, deny.gate.shouldDeleteContentsOnly);
    fill(effects.gate.passesAgentBoundaries, deny.gate.passesAgentBoundaries);
    fill(effects.userSelected.aiModelEligible, deny.userSelected.aiModelEligible);
    fill(effects.userSelected.largeFileEligible, deny.userSelected.largeFileEligible);
    fill(effects.userSelected.uninstallEligible, deny.userSelected.uninstallEligible);
    fill(effects.userSelected.commandLineToolPaths, deny.userSelected.commandLineToolPaths);
    fill(effects.appBundles.isRealAppBundle, deny.appBundles.isRealAppBundle);
    fill(effects.appBundles.appFolderRoots, deny.appBundles.appFolderRoots);
    fill(effects.appBundles.folderDepth, deny.appBundles.folderDepth);
    fill(effects.appBundles.isOnHomeVolume, deny.appBundles.isOnHomeVolume);
    fill(effects.appBundles.builtInRoots, deny.appBundles.builtInRoots);
    fill(effects.appBundles.reachDepth, deny.appBundles.reachDepth);
    fill(effects.environment, deny.environment);
    fill(effects.capacity, deny.capacity);
    fill(effects.itemSize, deny.itemSize);
    fill(effects.fileSize, deny.fileSize);
    fill(effects.folderSizes, deny.folderSizes);
    return effects;
}

}  // namespace

FileDeleter::FileDeleter(Effects effects) : effects_(denyingWhereEmpty(std::move(effects))) {}

// ---------------------------------------------------------------------------
// Batch removal of cleaning items.

DeletionReport FileDeleter::deleteItems(const std::vector<std::string>& items,
                                        const PathMap<std::string>& pathToDisplayName,
                                        const PathMap<std::int64_t>& pathToExpectedSizeBytes,
                                        const PathMap<std::string>& simulatorRuntimeIDsByPath,
                                        const DeletionProgressCallback& onProgress,
                                        std::stop_token stop,
                                        const RemovalNoticeCallback& onRemoval) const {
    // Read before anything is removed, so that the difference to the reading at the end spans the
    // whole run.
    const std::optional<VolumeCapacity> before = effects_.capacity(effects_.home);
    Run run(effects_);
    run.route = DeletionRoute::cache();
    run.onProgress = onProgress;
    run.onRemoval = onRemoval;
    run.stop = std::move(stop);
    // The run borrows the caller's maps by address; they outlive it because it ends with this
    // call.
    run.pathToDisplayName = &pathToDisplayName;
    run.pathToExpectedSizeBytes = &pathToExpectedSizeBytes;
    run.simulatorRuntimeIDsByPath = &simulatorRuntimeIDsByPath;
    for (const std::string& path : items) {
        // Asked to stop (the app is going away): the item in hand was
        // finished, the rest stay where they are and the report says so.
        if (run.stop.stop_requested()) {
            break;
        }
        // Lookups use the standardized key, while the item keeps the caller's spelling for the
        // effects and the report.
        const std::string itemKey = key(path);
        std::optional<std::string> mappedName = valueFor(pathToDisplayName, itemKey);
        const std::string name = mappedName ? *mappedName : lastPathComponent(path);
        RemovalItem item{path, itemKey, std::move(mappedName), name};
        routeBatchItem(run, item);
    }
    // A stopped run skips the routes' finish steps too, even when the stop came during the last
    // item.
    if (!run.stop.stop_requested()) {
        for (const auto& route : effects_.routes) {
            route->finish(run);
        }
    }
    // The second capacity reading comes after the finish steps, so space they free is included.
    return run.report(before, effects_.capacity(effects_.home));
}

// The first route of the stage that claims the item wins, so the order of the list matters. The
// pointer is borrowed from effects_.routes; null means that no route wants the item.
const RemovalRoute* FileDeleter::claimingRoute(RemovalRoute::Stage stage, const RemovalItem& item,
                                               const Run& run) const {
    for (const auto& route : effects_.routes) {
        if (route->stage() == stage && route->claims(item, run)) {
            return route.get();
        }
    }
    return nullptr;
}

void FileDeleter::routeBatchItem(Run& run, RemovalItem& item) const {
    // Such a route takes the item over completely: the gate is not asked, and the start event and
    // the size are not set here.
    if (const RemovalRoute* route = claimingRoute(RemovalRoute::Stage::beforeGate, item, run)) {
        route->remove(item, run);
        return;
    }
    // passesGate has already recorded the skip, so there is nothing to add.
    if (!passesGate(run, item)) {
        return;
    }
    // Sent after the gate, so an item it refuses is not shown as the current one.
    run.progress(DeletionProgressEvent::itemStarted(item.name));
    // Decided before measuring, because this path sizes the entries and not the folder.
    if (effects_.gate.shouldDeleteContentsOnly(item.path)) {
        deleteContentsOnly(run, item.path, item.key, item.mappedName, *run.pathToExpectedSizeBytes);
        return;
    }
    // The size: the caller's, else measured.
    const std::optional<std::int64_t> expected = run.expectedSize(item.key);
    // A given size of 0 is accepted without measuring, and a failed measurement counts as 0. It is
    // set before the routes are asked, so they see it.
    item.size = expected ? *expected : effects_.itemSize(item.path).value_or(0);
    if (const RemovalRoute* route = claimingRoute(RemovalRoute::Stage::afterGate, item, run)) {
        route->remove(item, run);
        return;
    }
    moveBatchItemToTrash(run, item);
}

// The gate's offer and decision, then the agent folders' own boundaries.
bool FileDeleter::passesGate(Run& run, const RemovalItem& item) const {
    // The three tests run in this order and the first refusal ends it with exactly one skip
    // record.
    if (!effects_.gate.isOfferedForCleanup(item.path)) {
        run.safetySkip(item.path, item.mappedName, run.route);
        return false;
    }
    if (const DeletionSafetyDecision verdict = effects_.gate.evaluate(item.path);
        verdict != DeletionSafetyDecision::allowed) {
        // The verdict's own sentence and visibility go into the record, unlike the general safety
        // skip used for the other two refusals.
        run.skippedItems.emplace_back(item.path, item.mappedName, skipReason(verdict).value_or(""),
                                      isUserVisibleSkip(verdict), run.route);
        return false;
    }
    // Both sides are standardized, so a different spelling of the same folder does not change the
    // answer.
    if (!effects_.gate.passesAgentBoundaries(item.key, key(effects_.home))) {
        run.safetySkip(item.path, item.mappedName, run.route);
        return false;
    }
    return true;
}

// The gate's live refusals are asked again just before the move to the Trash.
void FileDeleter::moveBatchItemToTrash(Run& run, const RemovalItem& item) const {
    // Measuring and asking the routes take time, and what lies at the path may have changed since
    // the first answer.
    if (!effects_.gate.isOfferedForCleanup(item.path)) {
        run.safetySkip(item.path, item.mappedName, run.route);
        return;
    }
    const RemovedPath removed{item.path, item.size, item.mappedName, true, std::nullopt};
    // Announced before the move and confirmed only after it succeeds. A refused move therefore
    // leaves a moving notice without its moved counterpart.
    run.moving({removed});
    if (std::optional<PlatformError> error = effects_.trash(item.path)) {
        trashRefused(run, item, *error, run.route);
        return;
    }
    run.moved(removed);
    run.bytesMovedToTrash += item.size;
    run.deletedItems.emplace_back(item.path, item.size, item.mappedName, true);
    run.progress(DeletionProgressEvent::itemFinished(item.size));
}

// Empties a folder but keeps it. If entries of 30 and 20 bytes move and a third fails, the run
// gains one deleted item of 50 bytes with two moved entries, and one failure row for the third.
void FileDeleter::deleteContentsOnly(Run& run, const std::string& folder,
                                     const std::string& folderKey,
                                     const std::optional<std::string>& mappedName,
                                     const PathMap<std::int64_t>& sizes) const {
    Listing listing = effects_.listContents(folder);
    // An unreadable folder fails as a whole, with the caller's size or 0.
    if (!listing) {
        recordDeletionFailure(run, folder, listing.error(), mappedName,
                              valueFor(sizes, folderKey).value_or(0), run.route);
        return;
    }
    std::vector<std::string> kept;
    for (const std::string& entry : *listing) {
        // The gate is asked about each entry as well. One that is not offered stays in the folder
        // and leaves no record.
        if (effects_.gate.isOfferedForCleanup(entry)) {
            kept.push_back(entry);
        }
    }
    // Measured together before the first move, since an entry can no longer be sized at its path
    // once it has gone.
    const PathMap<std::int64_t> entrySizes = contentsEntrySizes(kept, effects_.folderSizes);
    std::int64_t moved = 0;
    std::vector<DeletedItem::Entry> movedEntries;
    for (const std::string& entry : kept) {
        const std::int64_t size = valueFor(entrySizes, entry).value_or(0);
        // The last field names the folder the entry came from; a move of a whole item leaves it
        // empty.
        const RemovedPath removed{entry, size, mappedName, true, folder};
        run.moving({removed});
        std::optional<PlatformError> error = effects_.trash(entry);
        if (!error) {
            run.moved(removed);
            moved += size;
            movedEntries.push_back({entry, size});
            run.progress(DeletionProgressEvent::bytesMoved(size));
        } else {
            recordDeletionFailure(run, entry, *error, lastPathComponent(entry), size, run.route);
        }
    }
    // If nothing moved, the folder must not appear as deleted and no finish event is sent.
    if (!movedEntries.empty()) {
        run.bytesMovedToTrash += moved;
        run.deletedItems.emplace_back(folder, moved, mappedName, true);
        run.deletedItems.back().movedEntries = std::move(movedEntries);
        // Zero bytes, because each entry has already reported its own; the event only counts the
        // folder as one item.
        run.progress(DeletionProgressEvent::itemFinished(0));
    }
}

void FileDeleter::trashRefused(Run& run, const RemovalItem& item, const PlatformError& error,
                               const DeletionRoute& route) const {
    // The failure is recorded before a route is asked, so a route that takes the item finds its
    // row in the run. An item that had already gone gets neither a row nor a route.
    if (!recordDeletionFailure(run, item.path, error, item.mappedName, item.size, route)) {
        return;
    }
    if (const RemovalRoute* taker = claimingRoute(RemovalRoute::Stage::afterTrash, item, run)) {
        taker->remove(item, run);
    }
}

bool FileDeleter::recordDeletionFailure(Run& run, const std::string& path,
                                        const PlatformError& error,
                                        const std::optional<std::string>& displayName,
                                        std::int64_t sizeBytes, const DeletionRoute& route) const {
    // The access question is handed over as a callable, which leaves it to the classification to
    // ask.
    std::optional<CleanFailureReason> reason = CleanFailureClassification::resolved(
        error, path, [this, &run] { return knownFullDiskAccess(run); });
    // No reason means that the item no longer exists. That is logged but not counted as a failure,
    // and false tells the caller so.
    if (!reason) {
        Log::system("Glimbrook: item already gone, skipping " + path);
        return false;
    }
    Log::system("Glimbrook: failed to delete " + path + " — " + error.localizedDescription);
    run.failedItems.emplace_back(path, displayName, *reason, sizeBytes, route);
    run.failedItems.back().cause = error.localizedDescription;
    return true;
}

// The answer is kept in the run, a negative one included, so the effect is called at most once per
// run.
bool FileDeleter::knownFullDiskAccess(Run& run) const {
    if (!run.fullDiskAccess) {
        run.fullDiskAccess = effects_.fullDiskAccessGranted();
    }
    return *run.fullDiskAccess;
}

// ---------------------------------------------------------------------------
// Items the user picked one by one.

DeletionReport FileDeleter::deleteUserSelectedFiles(
    const std::vector<std::string>& items, const PathMap<std::string>& pathToDisplayName,
    const PathMap<std::int64_t>& pathToExpectedSizeBytes, const PathSet& aiModelPaths,
    const PathSet& privilegedEligiblePaths, const PathSet& privilegedBundlePaths,
    const DeletionProgressCallback& onProgress, const RemovalNoticeCallback& onRemoval) const {
    const std::string& home = effects_.home;
    const std::optional<VolumeCapacity> before = effects_.capacity(home);
    // Gathered once for the whole selection, so every item is judged against the same tools and
    // environment.
    const PathSet commandLineToolPaths = effects_.userSelected.commandLineToolPaths(home);
    const Environment environment = effects_.environment();
    // Where the scan found drives, so a file it listed on one stays removable.
    const std::string volumes = MountedVolumes::folder();
    const UserSelectedRules& rules = effects_.userSelected;
    Run run(effects_);
    run.onProgress = onProgress;
    run.onRemoval = onRemoval;
    run.pathToDisplayName = &pathToDisplayName;
    run.privilegedEligiblePaths = &privilegedEligiblePaths;
    run.privilegedBundlePaths = &privilegedBundlePaths;

    for (const std::string& path : items) {
        const std::string itemKey = key(path);
        const std::optional<std::string> mappedName = valueFor(pathToDisplayName, itemKey);
        const std::string name = mappedName ? *mappedName : lastPathComponent(path);
        const bool isAIModel = aiModelPaths.count(itemKey) > 0;
        // Built per item, because one selection can mix kinds. It is stored with the item's
        // failure, and a retry rebuilds its sets from it.
        const DeletionRoute route =
            DeletionRoute::userSelected(isAIModel, privilegedEligiblePaths.count(itemKey) > 0);

        const auto aiModelRule = [&] {
            return rules.aiModelEligible(path, home, environment, looseWeightSizeFloor);
        };
        bool eligible = false;
        // An item marked as an AI model must pass that rule alone. Any other item needs just one
        // of the four: a file the large file, model and uninstall rules turn down still qualifies
        // as a command line tool path.
        if (isAIModel) {
            eligible = aiModelRule();
        } else {
            eligible = rules.largeFileEligible(path, home, volumes) || aiModelRule() ||
                       rules.uninstallEligible(path, home) ||
                       commandLineToolPaths.count(itemKey) > 0;
        }
        if (!eligible) {
            // The skip carries the item's own route, and the loop goes on with the rest of the
            // selection.
            run.safetySkip(path, mappedName, route);
            continue;
        }

        run.progress(DeletionProgressEvent::itemStarted(name));
        const std::optional<std::int64_t> expected = valueFor(pathToExpectedSizeBytes, itemKey);
        // As in the batch, a given size of 0 is used as it stands; the file is measured only when
        // the map has no entry.
        const std::int64_t size = expected ? *expected : effects_.fileSize(path);
        const RemovedPath removed{path, size, mappedName, true, std::nullopt};
        run.moving({removed});
        std::optional<PlatformError> error = effects_.trash(path);
        if (!error) {
            run.moved(removed);
            run.bytesMovedToTrash += size;
            run.deletedItems.emplace_back(path, size, mappedName, true);
            run.progress(DeletionProgressEvent::itemFinished(size));
        } else {
            // The size travels with the item, so a route that takes it over works with the same
            // figure as the failure row.
            trashRefused(run, RemovalItem{path, itemKey, mappedName, name, size}, *error, route);
        }
    }

    // This method takes no stop token, so the finish steps run whenever the loop ends, even for an
    // empty selection.
    for (const auto& route : effects_.routes) {
        route->finish(run);
    }
    DeletionReport report = run.report(before, effects_.capacity(home));
    // Direct removals and kept downloads are cleared from this report, whatever a route added to
    // it.
    report.bytesRemovedDirectly = 0;
    report.keptRuntimeDownloads.clear();
    return report;
}

// ---------------------------------------------------------------------------
// Retrying one row.

RetryOutcome FileDeleter::retryDeleteItem(
    const std::string& path, const std::optional<std::string>& displayName,
    std::int64_t expectedSizeBytes, const DeletionRoute& route,
    const std::optional<std::string>& simulatorRuntimeID) const {
    const std::string itemKey = key(path);
    // Simulator runtimes and devices are exempt, as the simulator tool removes them by identifier
    // and a missing path does not settle whether they are gone.
    if (!simulatorRuntimeID && !coreSimulatorDeviceUDID(path) && !stillOnDisk(path)) {
        return RetryOutcome::alreadyGone();
    }
    // Maps of one entry under the standardized key, since both entry points look names and sizes
    // up that way.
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
            // Returns before anything is touched; the uninstall finishes these items itself.
            return RetryOutcome::stillFailed(CleanFailureReason::needsAdministrator);
        case DeletionRoute::Kind::userSelected: {
            const PathSet ai = route.isAIModel ? PathSet{itemKey} : PathSet{};
            const PathSet eligible = route.privilegedEligible ? PathSet{itemKey} : PathSet{};
            // The final empty set means that a retry does not mark the path as a privileged
            // bundle.
            report = deleteUserSelectedFiles({path}, names, sizes, ai, eligible, {});
            break;
        }
    }
    // Anything removed counts as cleared, and remaining failures travel along. A folder with two
    // entries moved and one refused is cleared with one failure.
    if (!report.deletedItems.empty()) {
        // One item removed without the Trash is enough to make this false.
        const bool allToTrash =
            std::all_of(report.deletedItems.begin(), report.deletedItems.end(),
                        [](const DeletedItem& item) { return item.movedToTrash; });
        return RetryOutcome::cleared(report.bytesMovedToTrash + report.bytesRemovedDirectly,
                                     allToTrash, report.failedItems, report.keptRuntimeDownloads);
    }
    if (!report.failedItems.empty()) {
        // The outcome holds one reason, so the first failure recorded speaks for the retry.
        const FailedDeletionItem& failed = report.failedItems.front();
        return RetryOutcome::stillFailed(failed.reason, failed.cause);
    }
    if (!report.skippedItems.empty()) {
        return RetryOutcome::stillFailed(CleanFailureReason::safetySkipped);
    }
    // No record of any kind: the item disappeared between the check above and the move, which is
    // only logged.
    return RetryOutcome::alreadyGone();
}

// ---------------------------------------------------------------------------
// Static helpers.

FileDeleter::Listing FileDeleter::visibleContents(const std::string& folder) {
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) {
        // A folder that cannot be opened is an error and not an empty list, so the caller can
        // record a failure.
        return unexpected(PlatformError::posix(errno));
    }
    std::vector<std::string> names;
    // readdir returns null both at the end and on an error, and only errno tells them apart. It is
    // cleared before each call because the loop body may set it.
    errno = 0;
    while (dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        // Leaves out hidden entries, and with them "." and "..", which would otherwise lead back
        // to the folder and its parent.
        if (!name.empty() && name.front() != '.') {
            names.push_back(name);
        }
        errno = 0;
    }
    // Saved before closedir, which may overwrite errno.
    const int error = errno;
    ::closedir(directory);
    // A listing that broke off is dropped entirely, so callers never work from part of a folder.
    if (error != 0) {
        return unexpected(PlatformError::posix(error));
    }
    // readdir promises no order; sorting makes runs over the same folder go through it alike.
    std::sort(names.begin(), names.end());
    std::vector<std::string> entries;
    entries.reserve(names.size());
    // "/tmp/" and "x" must give "/tmp/x" with a single slash. The root keeps its slash here and is
    // handled in the loop.
    const std::string base =
        folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
    for (const std::string& name : names) {
        entries.push_back(base == "/" ? "/" + name : base + "/" + name);
    }
    return entries;
}

// Runtimes are known only by the set, whose paths must be standardized; devices are recognised by
// the shape of their path.
bool FileDeleter::removesDirectly(const std::string& path, const PathSet& simulatorRuntimePaths) {
    return simulatorRuntimePaths.count(key(path)) > 0 || coreSimulatorDeviceUDID(path).has_value();
}

// A measured gain is used as it is, and one below the noise floor counts as 0. With no
// measurement, a listed size of 7 GB is reported only if no download was kept and the image is not
// a legacy one; otherwise the result is 0.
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
    // Reached only by a kind outside the three cases.
    return 0;
}

// Accepts only the device folder itself: a UUID directly inside Devices, on a path containing
// CoreSimulator/Devices. A path that goes on to "data" inside that folder gives nothing, as its
// last component is no UUID.
std::optional<std::string> FileDeleter::coreSimulatorDeviceUDID(const std::string& path) {
    const std::string standardized = key(path);
    const std::string name = lastPathComponent(standardized);
    if (!UUID::fromString(name)) {
        return std::nullopt;
    }
    const auto slash = standardized.rfind('/');
    // Without a slash, or with only the leading one, there is no parent name to compare.
    if (slash == std::string::npos || slash == 0) {
        return std::nullopt;
    }
    if (lastPathComponent(standardized.substr(0, slash)) != "Devices") {
        return std::nullopt;
    }
    if (standardized.find("CoreSimulator/Devices") == std::string::npos) {
        return std::nullopt;
    }
    // Returned as spelled in the path, not in a normalised form.
    return name;
}

FileDeleter::PathMap<std::int64_t> FileDeleter::contentsEntrySizes(
    const std::vector<std::string>& entries) {
    // The same sizing with the real folder measurement; the other overload lets the caller supply
    // it.
    return contentsEntrySizes(entries, [](const std::vector<std::string>& folders) {
        return FolderSizing::directorySizes(folders, FolderSizing::Split::coarse, false);
    });
}

FileDeleter::PathMap<std::int64_t> FileDeleter::contentsEntrySizes(
    const std::vector<std::string>& entries,
    const std::function<FolderSizing::Sizes(const std::vector<std::string>&)>& folderSizes) {
    PathMap<std::int64_t> sizes;
    std::vector<std::string> folders;
    for (const std::string& entry : entries) {
        struct stat info {};
        // lstat does not follow links, so a link counts with its own blocks and not its target's.
        // An unreadable entry gets 0 and still appears in the result.
        if (::lstat(entry.c_str(), &info) != 0) {
            sizes[entry] = 0;
            continue;
        }
        if (!S_ISDIR(info.st_mode)) {
            // st_blocks counts units of 512 bytes, so 8 blocks make 4096. This is the space
            // occupied, which for a sparse file is less than its length.
            sizes[entry] = static_cast<std::int64_t>(info.st_blocks) * 512;
            continue;
        }
        folders.push_back(entry);
    }
    if (!folders.empty()) {
        // All folders are measured in one call, which is skipped when there are none.
        const FolderSizing::Sizes measured = folderSizes(folders);
        for (const std::string& folder : folders) {
            // The measurement is looked up by standardized key but stored under the entry's own
            // spelling, the one callers ask with.
            sizes[folder] = valueFor(measured, key(folder)).value_or(0);
        }
    }
    return sizes;
}

bool FileDeleter::stillOnDisk(const std::string& path) {
    struct stat info {};
    // A link whose target is missing is still an item on disk, and lstat finds it where stat would
    // not.
    if (::lstat(path.c_str(), &info) == 0) {
        return true;
    }
    // Only these two errors prove absence. Others, such as a denied permission, leave it open, so
    // the item is taken to be still there.
    return errno != ENOENT && errno != ENOTDIR;
}

CleanFailureReason FileDeleter::reasonAfterHelperFailure(const std::string& path,
                                                         std::optional<int> code,
                                                         HelperMoveRefusal refusal) {
    // The refusal of the whole request is weighed before the item's code. Any refusal without a
    // case of its own ends as unknown, and the code is then ignored.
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
    // The codes are errno values; 16 is EBUSY on macOS.
    if (*code == 16) {
        return CleanFailureReason::inUse;
    }
    // EPERM and EACCES alone do not show that the system protects the item, so the path itself is
    // asked before the reason says so.
    if (*code == 1 || *code == 13) {
        return FileProtection::blocksRemoval(path) ? CleanFailureReason::systemProtected
                                                   : CleanFailureReason::unknown;
    }
    return CleanFailureReason::unknown;
}

// Rewrites the failures in light of the helper's answer. Rows whose items moved become deleted
// items, rows the helper was asked about get its reason, and the rest stay, all in their former
// order. For each row a confirmed move is considered first, then an unconfirmed one, then
// membership in candidateIDs.
void FileDeleter::foldPrivilegedResult(
    const PrivilegedMoveResult& result, const std::set<UUID>& candidateIDs,
    std::int64_t& bytesMovedToTrash, std::vector<DeletedItem>& deletedItems,
    std::vector<FailedDeletionItem>& failedItems, std::vector<std::string>& ownershipWarningPaths,
    const PathMap<std::string>& pathToDisplayName, const DeletionProgressCallback& onProgress,
    const RemovalNoticeCallback& onRemoval) {
    // The answer and the rows may spell a path differently, so both sides are compared by
    // standardized key.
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
    PathMap<std::string> leftInTrash;
    for (const auto& [path, entry] : result.leftInTrash) {
        // As with the codes, emplace keeps the first entry for a key.
        leftInTrash.emplace(key(path), entry);
    }

    // Turns a failure into a removal, giving it the same traces as a plain move: bytes, deleted
    // item, notice and finish event.
    const auto recordMoved = [&](const FailedDeletionItem& item, const std::string& itemKey) {
        bytesMovedToTrash += item.sizeBytes;
        // The caller's name for the path comes before the one in the failure row.
        deletedItems.emplace_back(item.path, item.sizeBytes,
                                  valueFor(pathToDisplayName, itemKey).value_or(item.displayName),
                                  true);
        if (onRemoval) {
            // Reads the name back from the deleted item just appended, so this must follow the
            // emplace above.
            onRemoval({RemovalNotice::Kind::moved,
                       {{item.path, item.sizeBytes, deletedItems.back().displayName, true,
                         std::nullopt}}});
        }
        // Incomplete ownership does not undo the move; the item counts as deleted and its path is
        // listed as a warning.
        if (ownershipIncomplete.count(itemKey) > 0) {
            ownershipWarningPaths.push_back(item.path);
        }
        if (onProgress) {
            onProgress(DeletionProgressEvent::itemFinished(item.sizeBytes));
        }
    };

    std::vector<FailedDeletionItem> remaining;
    remaining.reserve(failedItems.size());
    for (const FailedDeletionItem& item : failedItems) {
        const std::string itemKey = key(item.path);
        // Tested first, so a path listed as both moved and indeterminate counts as moved.
        if (moved.count(itemKey) > 0) {
            recordMoved(item, itemKey);
        } else if (indeterminate.count(itemKey) > 0) {
            // Without an answer the disk decides: an item no longer in its place is counted as
            // moved.
            if (!targetExists(item.path)) {
                recordMoved(item, itemKey);
            } else if (item.reason == CleanFailureReason::needsFullDiskAccess ||
                       item.reason == CleanFailureReason::unknown) {
                // withReason creates a new identity, so a row that is already unknown is copied as
                // it is and keeps its own. Only these two reasons give way to the unconfirmed
                // cause.
                FailedDeletionItem unconfirmed = item.reason == CleanFailureReason::unknown
                                                     ? item
                                                     : item.withReason(CleanFailureReason::unknown);
                unconfirmed.cause = unconfirmedMoveCause();
                remaining.push_back(std::move(unconfirmed));
            } else {
                // Any other reason is kept together with its cause.
                remaining.push_back(item);
            }
        } else if (candidateIDs.count(item.id) > 0) {
            // Candidates are matched by identity, so a verdict reaches only the rows that were
            // sent, while the moved and indeterminate lists match any row by path.
            const std::optional<int> code = valueFor(codes, itemKey);
            // An unavailable helper has judged nothing, so codes and refusal are ignored and the
            // row asks for an administrator.
            const CleanFailureReason reason =
                result.helperAvailable ? reasonAfterHelperFailure(item.path, code, result.refusal)
                                       : CleanFailureReason::needsAdministrator;
            FailedDeletionItem failed = item.withReason(reason);
            // The helper's word replaces the error the plain move met.
            failed.cause = helperFailureCause(result, code, valueFor(leftInTrash, itemKey));
            remaining.push_back(std::move(failed));
        } else {
            // Never sent to the helper, so its answer says nothing about this row.
            remaining.push_back(item);
        }
    }
    // Replaced only after the loop, which reads the old list by reference.
    failedItems = std::move(remaining);
}

}  // namespace vorlo
