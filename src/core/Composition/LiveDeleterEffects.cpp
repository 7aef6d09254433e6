/*
 * Gathers every outside effect and rule the deleter uses into one Effects value, so that the
 * deleter itself names no concrete area. Most entries are functions that look up their answer when
 * called; the routes and the home folder are fixed while the value is built. The gate and the two
 * borrowed answers for the command-line tool pairing come in as arguments and are kept alive by
 * the lambdas that capture them. An anonymous helper supplies the agent-folder check that is
 * handed over together with the gate.
 */
#include <sys/stat.h>

#include <chrono>

#include "core/Apps/AppFolders.hpp"
#include "core/Apps/AppUninstallScanPolicy.hpp"
#include "core/Apps/Leftovers/AppDotFolderCatalog.hpp"
#include "core/Apps/PrivilegedHelperRoute.hpp"
#include "core/Apps/PrivilegedUninstall.hpp"
#include "core/CommandLineTools/CommandLineToolCatalog.hpp"
#include "core/CommandLineTools/CommandLineToolScanPolicy.hpp"
#include "core/Composition/Composition.hpp"
#include "core/Composition/CoreServices.hpp"
#include "core/Developer/AgentWorktreeScanPolicy.hpp"
#include "core/Developer/CursorAgentLeftoverScanPolicy.hpp"
#include "core/Developer/SimulatorDeviceRoute.hpp"
#include "core/Developer/SimulatorRemoval.hpp"
#include "core/Developer/SimulatorRuntimeRoute.hpp"
#include "core/Helper/AppBundleReach.hpp"
#include "core/Helper/MacOSInstallLeftovers.hpp"
#include "core/InstallerLeftovers/InstallLeftoverRoute.hpp"
#include "core/LargeFiles/AIModelScanPolicy.hpp"
#include "core/LargeFiles/LargeFileScanPolicy.hpp"
#include "core/Safety/DeletionSafetyPolicy.hpp"
#include "core/Safety/PermissionChecker.hpp"
#include "core/Utilities/FolderSizing.hpp"
#include "core/Utilities/ProcessRunner.hpp"
#include "core/Utilities/Simctl.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/Trash/Trash.hpp"

namespace vorlo::Composition {

namespace {

// Agent leftovers must be admitted by their own rule, agent worktrees must pass
// the boundary of an immediate move; other folders pass.
bool passesAgentBoundaries(const std::string& path, const std::string& home) {
    // Both questions look only at what kind of path this is; whether it may go is decided below. A
    // path can count as both kinds, so neither answer ends the check alone.
    const bool cursor = CursorAgentLeftoverScanPolicy::looksLikeCursorLeftoverPath(path, home);
    const bool worktree = AgentWorktreeScanPolicy::looksLikeAgentWorktreePath(path, home);
    if (!cursor && !worktree) {
        return true;
    }
    // A check that does not apply counts as passed. A worktree path that is no Cursor leftover
    // gets whitelisted = true and is judged by bounded alone; a path of both kinds must pass both.
    const bool whitelisted =
        !cursor || CursorAgentLeftoverScanPolicy::isWhitelistedPath(path, home);
    const bool bounded =
        !worktree || AgentWorktreeScanPolicy::passesImmediateTrashBoundary(path, home);
    return whitelisted && bounded;
}

}  // namespace

// An unloaded catalogue gives no value rather than an empty set of folders, so the caller can tell
// "not known" from "none".
std::optional<AppCatalogFolders> liveAppCatalogFolders() {
    const auto& catalog = AppDotFolderCatalog::sharedIfLoaded();
    if (!catalog) {
        return std::nullopt;
    }
    return catalog->allFolders();
}

// Each call builds a new CoreServices and with it a new gate. That temporary object is gone on
// return, but the effects still hold the gate through their shared pointers.
FileDeleter::Effects liveDeleterEffects() {
    return CoreServices::live().deleterEffects();
}

// Takes the gate and both sources by value: the gate is copied into two lambdas, the sources are
// moved into one, so the result does not depend on the caller's objects.
FileDeleter::Effects liveDeleterEffects(std::shared_ptr<const DeletionGate> gate,
                                        AppCatalogFoldersSource appCatalogFolders,
                                        CommandLineToolScanPolicy::AIModelRoots aiModelRoots) {
    FileDeleter::Effects effects;
    // In the order they are asked: installer leftovers and simulator
    // runtimes judge their items before the gate, simulator devices after it,
    // the privileged helper takes picked items the Trash refused.
    effects.routes = {
        std::make_shared<InstallLeftoverRoute>(), std::make_shared<SimulatorRuntimeRoute>(),
        std::make_shared<SimulatorDeviceRoute>(), std::make_shared<PrivilegedHelperRoute>()};
    effects.simulatorRuntimeRemover = SimulatorRemoval::liveSimulatorRuntimeRemover;
    effects.simulatorDeviceRemover = [](const std::string& udid, const std::string& folder) {
        return SimulatorRemoval::removeSimulatorDevice(udid, folder, Simctl::run, targetExists,
                                                       0.5);
    };
    effects.privilegedMover = [](const std::vector<std::string>& paths) {
        return PrivilegedUninstall::moveToTrash(paths);
    };
    // What the helper can reach: items on the home folder's volume, app
    // bundles within reach of the roots the helper itself allows.
    // Which app bundles the privileged fallback may move whole: real bundles
    // within the user's app folders.
    effects.appBundles.isRealAppBundle = AppUninstallScanPolicy::isRealAppBundle;
    effects.appBundles.appFolderRoots = AppFolders::roots;
    effects.appBundles.folderDepth = AppFolders::folderDepth;
    // lstat judges the item itself even when it is a symbolic link, while stat follows a link at
    // the home path to the real folder. If either call fails the answer is false, so an item that
    // cannot be examined never counts as being on the home volume.
    effects.appBundles.isOnHomeVolume = [](const std::string& path, const std::string& home) {
        struct stat item {
        }, homeFolder{};
        return ::lstat(path.c_str(), &item) == 0 && ::stat(home.c_str(), &homeFolder) == 0 &&
               item.st_dev == homeFolder.st_dev;
    };
    // For a home of /Users/me the second root is /Users/me/Applications. Only the first one goes
    // through Locations::resolve.
    effects.appBundles.builtInRoots = [](const std::string& home) {
        return std::vector<std::string>{Locations::resolve("/Applications"),
                                        home + "/Applications"};
    };
    // The roots are an argument, so this callback does not look up builtInRoots itself; whoever
    // calls it chooses which roots the depth is measured from.
    effects.appBundles.reachDepth = [](const std::string& bundle,
                                       const std::vector<std::string>& roots) {
        return AppBundleReach::folderDepth(bundle, roots);
    };
    // The locations and the clock are read each time the rule is asked for. Passing them in from
    // outside the lambda would make long-lived effects judge by the moment they were built.
    effects.installLeftoverRule = [] {
        return MacOSInstallLeftovers::isLeftover(
            MacOSInstallLeftovers::root(), MacOSInstallLeftovers::systemVersionFile(),
            MacOSInstallLeftovers::installHistoryFile(), std::chrono::system_clock::now());
    };
    // Taken once as a plain value, unlike the callbacks around it; these effects keep this home
    // folder even if they are used much later.
    effects.home = StandardFolders::home();
    // The sense is reversed from TrashOutcome: no value means the move succeeded, a value is the
    // platform error that stopped it. Only that inner error is passed on, which is the type
    // CleanFailureClassification works with.
    effects.trash = [](const std::string& path) -> std::optional<PlatformError> {
        TrashOutcome outcome = Trash::live().moveToTrash(path);
        if (outcome) {
            return std::nullopt;
        }
        return outcome.error().error;
    };
    effects.listContents = FileDeleter::visibleContents;
    effects.fullDiskAccessGranted = [] { return PermissionChecker().hasFullDiskAccess(); };
    // The four members are filled by position: offered for cleanup, full evaluation, contents
    // only, agent boundaries. The first two ask the captured gate; the last two are free functions
    // and stay the same whichever gate is passed in.
    effects.gate = {[gate](const std::string& path) { return gate->isOfferedForCleanup(path); },
                    [gate](const std::string& path) { return gate->evaluate(path); },
                    DeletionSafetyPolicy::shouldDeleteContentsOnly, passesAgentBoundaries};
    effects.userSelected.aiModelEligible = AIModelScanPolicy::isEligibleForDeletion;
    effects.userSelected.largeFileEligible = [](const std::string& path, const std::string& home,
                                                const std::string& volumes) {
        return LargeFileScanPolicy::isEligibleForDeletion(path, home, volumes);
    };
    // The dot-folder catalogue is fetched at each call, so building the effects does not touch it.
    effects.userSelected.uninstallEligible = [](const std::string& path, const std::string& home) {
        return AppUninstallScanPolicy::isEligibleForUninstallDeletion(
            path, home, AppDotFolderCatalog::shared());
    };
    // A source that was never set is treated like a catalogue that is not loaded: the pairing gets
    // no value for the folders and still runs. Both sources are moved into the lambda, so the
    // parameters must not be used after this statement.
    effects.userSelected.commandLineToolPaths =
        [appCatalogFolders = std::move(appCatalogFolders),
         aiModelRoots = std::move(aiModelRoots)](const std::string& home) {
            // Computed afresh per deletion: a tool that stopped pairing since the
            // scan is no longer removable as a command-line tool.
            const auto paths = CommandLineToolScanPolicy::sharedEligiblePaths(
                home, appCatalogFolders ? appCatalogFolders() : std::nullopt, aiModelRoots);
            // Copies the result into the deleter's own set type, which leaves the deleter
            // independent of the container the scan policy returns.
            return FileDeleter::PathSet(paths.begin(), paths.end());
        };
    effects.environment = ProcessRunner::processEnvironment;
    effects.capacity = [](const std::string& path) { return VolumeCapacityReader::read(path); };
    effects.itemSize = [](const std::string& path) {
        return FolderSizing::directoryByteSizeIfMeasurable(path, false);
    };
    effects.fileSize = FolderSizing::singleFileSize;
    effects.folderSizes = [](const std::vector<std::string>& folders) {
        return FolderSizing::directorySizes(folders, FolderSizing::Split::coarse, false);
    };
    return effects;
}

}  // namespace vorlo::Composition
