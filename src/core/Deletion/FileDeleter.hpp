#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Deletion/DeletionProgressEvent.hpp"
#include "core/Deletion/DeletionReport.hpp"
#include "core/Deletion/PrivilegedMover.hpp"
#include "core/Deletion/RemovalNotice.hpp"
#include "core/Deletion/RemovalRoute.hpp"
#include "core/Deletion/RetryOutcome.hpp"
#include "core/Deletion/SimulatorDeviceRemoval.hpp"
#include "core/Deletion/SimulatorRuntimeRemoval.hpp"
#include "core/Deletion/VolumeCapacityReader.hpp"
#include "core/Safety/DeletionSafetyDecision.hpp"
#include "core/Utilities/FolderSizing.hpp"
#include "core/Utilities/ProcessRunner.hpp"
#include "core/Utilities/VavezDuration.hpp"
#include "platform/Expected/Expected.hpp"
#include "platform/FileSystem/PlatformError.hpp"
#include "platform/Log/Log.hpp"
#include "platform/UUID/UUID.hpp"

namespace vorlo {

struct RemovalItem;
struct RemovalRun;

// The one object through which the app removes anything. Items move to the
// Trash one by one, unless one of the removal routes the composition lists
// claims them (simulator devices and runtimes go to the simulator tool,
// leftovers of macOS installations to the privileged helper, and so do picked
// items the Trash refused when the caller allows it).
// No removal throws: every item ends in the returned report as deleted, failed
// (with a reason) or skipped (with a sentence and a visibility flag), except an
// item already gone when it is moved, which is only logged.
//
// Every effect on the file system or on other processes, and every answer of
// another area, goes through a field of `Effects`. A default `Effects` denies
// everything (nothing offered, nothing moved, nothing measured); the live
// effects are wired by the composition root. The deleter holds no mutable
// state: one instance may serve several runs.
class FileDeleter {
  public:
    template <typename Value>
    using PathMap = std::unordered_map<std::string, Value>;
    using PathSet = std::set<std::string>;
    using Environment = std::map<std::string, std::string>;

    // A folder's direct children (full paths), or the error that stopped the
    // listing.
    using Listing = Expected<std::vector<std::string>, PlatformError>;

    // The deletion gate's answers on a path (the deletion safety policy).
    struct CleaningGate {
        std::function<bool(const std::string& path)> isOfferedForCleanup;
        std::function<DeletionSafetyDecision(const std::string& path)> evaluate;
        std::function<bool(const std::string& path)> shouldDeleteContentsOnly;
        // Agent folders (leftovers, worktrees) pass their own boundaries too
        // (standardized path, home).
        std::function<bool(const std::string& path, const std::string& home)> passesAgentBoundaries;
    };

    // The eligibility rules of the screens that offer user-picked items.
    struct UserSelectedRules {
        // AI model files (path, home, environment, loose-weight size floor).
        std::function<bool(const std::string&, const std::string&, const Environment&,
                           std::int64_t)>
            aiModelEligible;
        // Large files (path, home, volumes folder).
        std::function<bool(const std::string&, const std::string&, const std::string&)>
            largeFileEligible;
        // App uninstalls (path, home).
        std::function<bool(const std::string&, const std::string&)> uninstallEligible;
        // Removal paths of the command-line tool installs found now (home).
        std::function<PathSet(const std::string&)> commandLineToolPaths;
    };

    // What the privileged helper's route asks about app bundles.
    struct AppBundleRules {
        // The bundle has a "Contents/Info.plist".
        std::function<bool(const std::string& bundle)> isRealAppBundle;
        // The user's application folders (home).
        std::function<std::vector<std::string>(const std::string& home)> appFolderRoots;
        // A depth when the bundle lies inside one of the roots (bundle, roots, home).
        std::function<std::optional<int>(const std::string&, const std::vector<std::string>&,
                                         const std::string&)>
            folderDepth;
        // The path lies on the volume of the folder (path, folder): the
        // privileged helper asks it for the Trash it moves into.
        std::function<bool(const std::string&, const std::string&)> isOnHomeVolume;
        // "/Applications" and the home folder's "Applications" (home).
        std::function<std::vector<std::string>(const std::string& home)> builtInRoots;
        // A depth when the helper can reach the bundle from the roots (bundle, roots).
        std::function<std::optional<int>(const std::string&, const std::vector<std::string>&)>
            reachDepth;
    };

    struct Effects {
        // The ways of removing a batch item other than the move to the Trash,
        // in the order they are asked; none unless the caller lists them.
        std::vector<std::shared_ptr<const RemovalRoute>> routes;
        // Deletes one simulator runtime (identifier); a stop request ends its waits.
        std::function<SimulatorRuntimeRemoval(const std::string& identifier, std::stop_token)>
            simulatorRuntimeRemover;
        // Deletes one simulator device (UDID, device folder).
        std::function<SimulatorDeviceRemoval(const std::string& udid, const std::string& folder)>
            simulatorDeviceRemover;
        PrivilegedMover::Function privilegedMover;
        // Whether the macOS installer data may be removed now.
        std::function<bool()> installLeftoverRule;
        std::string home;
        // Moves one item to the Trash; the error when it could not.
        std::function<std::optional<PlatformError>(const std::string& path)> trash;
        std::function<Listing(const std::string& folder)> listContents;
        std::function<bool()> fullDiskAccessGranted;
        CleaningGate gate;
        UserSelectedRules userSelected;
        AppBundleRules appBundles;
        // The process environment the AI model rule reads.
        std::function<Environment()> environment;
        // The capacity of the volume that holds a path, before and after a run.
        std::function<std::optional<VolumeCapacity>(const std::string& path)> capacity;
        // The size of an item the caller gave none for (nothing when it cannot
        // be measured), of one picked file, and of several folders by one
        // disk-usage run (keyed by standardized path).
        std::function<std::optional<std::int64_t>(const std::string& path)> itemSize;
        std::function<std::int64_t(const std::string& path)> fileSize;
        std::function<FolderSizing::Sizes(const std::vector<std::string>& folders)> folderSizes;

        // Every effect denies: nothing is offered or eligible, every move and
        // removal fails, nothing is measured.
        Effects();
    };

    // Effects left empty by the caller deny, as the defaults do.
    explicit FileDeleter(Effects effects = Effects());

    const Effects& effects() const { return effects_; }

    // Removes a batch of cleaning items, in order (route `cache`). The maps are
    // keyed by standardized path. `onRemoval` hears of every item before and
    // after it goes. Blocks; call it off the main actor.
    DeletionReport deleteItems(const std::vector<std::string>& items,
                               const PathMap<std::string>& pathToDisplayName,
                               const PathMap<std::int64_t>& pathToExpectedSizeBytes,
                               const PathMap<std::string>& simulatorRuntimeIDsByPath,
                               const DeletionProgressCallback& onProgress = {},
                               std::stop_token stop = {},
                               const RemovalNoticeCallback& onRemoval = {}) const;

    // Removes items the user picked one by one (route `userSelected`), each
    // judged by the rule of the screen that offered it. A failed move is
    // offered to the routes after the Trash: the privileged helper's takes
    // failures of items in `privilegedEligiblePaths`.
    DeletionReport deleteUserSelectedFiles(const std::vector<std::string>& items,
                                           const PathMap<std::string>& pathToDisplayName,
                                           const PathMap<std::int64_t>& pathToExpectedSizeBytes,
                                           const PathSet& aiModelPaths,
                                           const PathSet& privilegedEligiblePaths,
                                           const PathSet& privilegedBundlePaths,
                                           const DeletionProgressCallback& onProgress = {},
                                           const RemovalNoticeCallback& onRemoval = {}) const;

    // Retries one failure row along the route it came by.
    RetryOutcome retryDeleteItem(const std::string& path,
                                 const std::optional<std::string>& displayName,
                                 std::int64_t expectedSizeBytes, const DeletionRoute& route,
                                 const std::optional<std::string>& simulatorRuntimeID) const;

    // A folder's direct children, hidden ones skipped, sorted by name.
    static Listing visibleContents(const std::string& folder);
    // Whether the item is deleted permanently rather than moved to the Trash.
    static bool removesDirectly(const std::string& path, const PathSet& simulatorRuntimePaths);
    // The bytes credited for a removed runtime.
    static std::int64_t runtimeRemovedBytes(std::int64_t listed,
                                            const VolumeCapacityReader::SettledGain& freed,
                                            const RuntimeDownloadAfterRemoval& download,
                                            bool isLegacyImage);
    // The UDID when the path is a simulator device folder (a UUID-named folder
    // directly inside a "CoreSimulator/Devices" folder).
    static std::optional<std::string> coreSimulatorDeviceUDID(const std::string& path);
    // The size of each entry of a folder being emptied (every input has one):
    // files and links by their allocated size, folders by one disk-usage run.
    static PathMap<std::int64_t> contentsEntrySizes(const std::vector<std::string>& entries);
    static PathMap<std::int64_t> contentsEntrySizes(
        const std::vector<std::string>& entries,
        const std::function<FolderSizing::Sizes(const std::vector<std::string>&)>& folderSizes);
    // False only when the path does not exist (ENOENT or ENOTDIR); a final
    // symbolic link counts as present.
    static bool stillOnDisk(const std::string& path);
    // The reason of an item the helper did not move.
    static CleanFailureReason reasonAfterHelperFailure(const std::string& path,
                                                       std::optional<int> code,
                                                       HelperMoveRefusal refusal);
    // Folds the helper's answer into a run's lists: moved items become deleted
    // ones, the others sent to it get a reason from its answer.
    static void foldPrivilegedResult(const PrivilegedMoveResult& result,
                                     const std::set<UUID>& candidateIDs,
                                     std::int64_t& bytesMovedToTrash,
                                     std::vector<DeletedItem>& deletedItems,
                                     std::vector<FailedDeletionItem>& failedItems,
                                     std::vector<std::string>& ownershipWarningPaths,
                                     const PathMap<std::string>& pathToDisplayName,
                                     const DeletionProgressCallback& onProgress,
                                     const RemovalNoticeCallback& onRemoval = {});

  private:
    using Run = RemovalRun;
    // The first route of the stage that claims the item, if any.
    const RemovalRoute* claimingRoute(RemovalRoute::Stage stage, const RemovalItem& item,
                                      const Run& run) const;
    // The routes before the gate, the gate, then the routes after it, then
    // the Trash.
    void routeBatchItem(Run& run, RemovalItem& item) const;
    bool passesGate(Run& run, const RemovalItem& item) const;
    void moveBatchItemToTrash(Run& run, const RemovalItem& item) const;
    // Records the failed move, then lets a route after the Trash take the item.
    void trashRefused(Run& run, const RemovalItem& item, const PlatformError& error,
                      const DeletionRoute& route) const;
    // False when the item was already gone (only logged).
    bool recordDeletionFailure(Run& run, const std::string& path, const PlatformError& error,
                               const std::optional<std::string>& displayName,
                               std::int64_t sizeBytes, const DeletionRoute& route) const;
    bool knownFullDiskAccess(Run& run) const;
    void deleteContentsOnly(Run& run, const std::string& folder, const std::string& key,
                            const std::optional<std::string>& mappedName,
                            const PathMap<std::int64_t>& sizes) const;

    const Effects effects_;
};

}  // namespace vorlo
