/*
 * Builds the live scan entry points the store calls. Nothing is scanned while they are being
 * built: each stream source, when called, makes an inbox, starts a producer whose callbacks push
 * into copies of that inbox, and returns the inbox with a stop function made by wrap. The
 * command-line tool and git status sources instead run one piece of work on the background and
 * hand back its result as a task. This relies on copies of an inbox sharing one queue, as the
 * store reads from a different copy than the producer fills. The optional fullAccessStep is left
 * unset here.
 */
#include <utility>

#include "core/Caches/CacheScanner.hpp"
#include "core/CommandLineTools/CommandLineToolCatalog.hpp"
#include "core/CommandLineTools/CommandLineToolScanPolicy.hpp"
#include "core/CommandLineTools/CommandLineToolScanner.hpp"
#include "core/Composition/CoreServices.hpp"
#include "core/Developer/DevScanner.hpp"
#include "core/Developer/GitStatusChecker.hpp"
#include "core/LargeFiles/LargeFileScanPolicy.hpp"
#include "core/LargeFiles/LargeFileScanner.hpp"
#include "core/Safety/PermissionChecker.hpp"
#include "core/StorageOverview/EverythingElseMeasurer.hpp"
#include "core/Store/ScanSources.hpp"
#include "core/Utilities/BackgroundWork.hpp"
#include "core/Utilities/ProcessRunner.hpp"

namespace vorlo {

namespace {

// Ties a producer's handle to the stream's stop function. The handle becomes shared because
// std::function needs a copyable callable, which a captured unique_ptr would prevent. If stop is
// never called, the handle lives until the last copy of that function is destroyed.
template <class Event, class Handle>
ScanEventStream<Event> wrap(MainEventInbox<Event> inbox, std::unique_ptr<Handle> handle) {
    std::shared_ptr<Handle> shared = std::move(handle);
    return {std::move(inbox), [shared]() mutable {
                if (shared) {
                    // Cancels first and then lets go of the handle. The emptied pointer makes a
                    // second call on the same function object do nothing; a copy made earlier has
                    // its own pointer and would cancel again.
                    shared->cancel();
                    shared.reset();
                }
            }};
}

// The parameters are taken by value because a coroutine keeps its own copies of them across a
// suspension. Captures of a coroutine lambda would stay in the lambda object instead, and dangle
// if that went away before the task resumed.
MainTask<CommandLineToolScanResult> liveCommandLineTools(std::shared_ptr<BackgroundWork> background,
                                                         CommandLineToolScanner scanner) {
    auto future = background->value<CommandLineToolScanResult>(
        [scanner = std::move(scanner)](std::stop_token) { return scanner.run(); });
    co_return co_await future;
}

MainTask<GitStatusMap> liveGitStatuses(std::shared_ptr<GitStatusChecker> checker,
                                       std::shared_ptr<BackgroundWork> background,
                                       std::vector<std::string> paths) {
    // The work holds its own share of the checker and owns the paths, so it refers to nothing in
    // the coroutine's frame while it runs on another thread.
    auto future =
        background->value<GitStatusMap>([checker, paths = std::move(paths)](std::stop_token) {
            return checker->cleanupStatuses(paths);
        });
    co_return co_await future;
}

// The walk's view of the command-line tools and the large-file walk's
// media-library names, from their own areas.
EverythingElseMeasurer::Environment everythingElseEnvironment(
    const Composition::CoreServices& services) {
    EverythingElseMeasurer::Environment environment;
    // Called later with a home folder, so the process environment and the catalogue folders are
    // read at that time, not when the sources are built. It captures copies of the two members it
    // needs rather than the services reference, which may no longer be valid by then.
    environment.pairedTools = [appCatalogFolders = services.appCatalogFolders,
                               aiModelRoots = services.aiModelRoots](const std::string& home) {
        std::vector<std::pair<std::string, std::string>> tools;
        // The catalogue lookup may be an empty function, and calling that would throw, so an empty
        // one is passed on as no folders. Each resulting pair is the folder first, then the tool's
        // name.
        for (const auto& install : CommandLineToolScanPolicy::sharedPairedInstalls(
                 home, ProcessRunner::processEnvironment(),
                 appCatalogFolders ? appCatalogFolders() : std::nullopt, aiModelRoots)) {
            tools.emplace_back(install.folder, install.name);
        }
        return tools;
    };
    // Unlike the paired tools, these names are taken once, when the environment is made.
    environment.unreadableFolderNames = LargeFileScanPolicy::excludedFolderNames();
    return environment;
}

}  // namespace

// The services reference is used only during this call; the lambdas copy the members they need.
// The scanners, the checker and the background are held by shared pointer, so they live at least
// as long as the sources that use them.
ScanSources ScanSources::live(std::shared_ptr<CacheScanner> cacheScanner,
                              std::shared_ptr<DevScanner> devScanner,
                              std::shared_ptr<GitStatusChecker> gitChecker,
                              std::shared_ptr<BackgroundWork> background,
                              const Composition::CoreServices& services) {
    ScanSources sources;
    sources.fullDiskAccess = [] { return PermissionChecker().hasFullDiskAccess(); };
    sources.general = [cacheScanner, gate = services.gate](ScanAccess access) {
        MainEventInbox<CacheScanEvent> inbox;
        auto handle = cacheScanner->scanGeneralStream(
            access,
            [inbox, gate](const CacheScanEvent& event) {
                // Found folders are judged here, on the scan's thread, not
                // by the main actor when it publishes them.
                const auto* found = event.asFound();
                // A found row that already carries offers passes through unchanged, as does an
                // event of another kind. Only a found row without offers is replaced by a judged
                // one. The found pointer refers into the event, so it is good only within this
                // callback.
                inbox.push(found != nullptr && found->offered.empty()
                               ? CacheScanEvent::judgedFound(found->item, *gate)
                               : event);
            },
            [inbox] { inbox.finish(); });
        // Moving the inbox is fine at this point because both callbacks took their copies when the
        // scan was started; the producer may already be pushing into them.
        return wrap(std::move(inbox), std::move(handle));
    };
    sources.developer = [devScanner](ScanAccess access) {
        MainEventInbox<DeveloperScanEvent> inbox;
        auto handle = devScanner->scanDevToolsStream(
            access, [inbox](DeveloperScanEvent event) { inbox.push(std::move(event)); },
            [inbox] { inbox.finish(); });
        return wrap(std::move(inbox), std::move(handle));
    };
    // Uses the same scanner and event type as the developer source but another entry point, with
    // an inbox of its own, so the two streams end and are stopped separately.
    sources.projects = [devScanner](ScanAccess access) {
        MainEventInbox<DeveloperScanEvent> inbox;
        auto handle = devScanner->discoverProjectsStream(
            access, [inbox](DeveloperScanEvent event) { inbox.push(std::move(event)); },
            [inbox] { inbox.finish(); });
        return wrap(std::move(inbox), std::move(handle));
    };
    // The environment is made once, while the sources are built, and each measurement starts from
    // a copy of it.
    sources.everythingElse = [environment =
                                  everythingElseEnvironment(services)](ScanAccess access) {
        MainEventInbox<EverythingElseMeasureEvent> inbox;
        EverythingElseMeasurer::Request request;
        request.access = access;
        auto handle =
            EverythingElseMeasurer(environment)
                .measureStream(
                    request,
                    [inbox](EverythingElseMeasureEvent event) { inbox.push(std::move(event)); },
                    [inbox] { inbox.finish(); });
        return wrap(std::move(inbox), std::move(handle));
    };
    sources.largeFiles = [](std::int64_t minBytes, int staleDays) {
        MainEventInbox<LargeFileScanEvent> inbox;
        // Options are made afresh for each call, so one walk's limits do not carry over to the
        // next. Fields not set here keep their defaults.
        LargeFileScanner::Options options;
        options.minBytes = minBytes;
        options.staleDays = staleDays;
        auto handle = LargeFileScanner::scanEvents(
            std::move(options),
            [inbox](LargeFileScanEvent&& event) { inbox.push(std::move(event)); },
            [inbox] { inbox.finish(); });
        return wrap(std::move(inbox), std::move(handle));
    };
    // One call covers one pass. Each further pass needs its own call, with a separate inbox and
    // stop function.
    sources.aiModels = [](std::int64_t minBytes, int staleDays, ScanAccess access,
                          AIModelScanner::Pass pass) {
        MainEventInbox<LargeFile> inbox;
        AIModelScanner::Options options;
        options.minBytes = minBytes;
        options.staleDays = staleDays;
        options.access = access;
        options.pass = pass;
        auto handle = AIModelScanner::scanStream(
            std::move(options), [inbox](LargeFile file) { inbox.push(std::move(file)); },
            [inbox] { inbox.finish(); });
        return wrap(std::move(inbox), std::move(handle));
    };
    // Not a coroutine itself: it passes its captures by value to one, so the task does not depend
    // on this lambda staying alive.
    sources.commandLineTools = [background, appCatalogFolders = services.appCatalogFolders,
                                aiModelRoots = services.aiModelRoots] {
        // Made on the main actor; the scan itself runs off it.
        return liveCommandLineTools(background,
                                    CommandLineToolScanner(appCatalogFolders, aiModelRoots));
    };
    sources.gitStatuses = [gitChecker, background](std::vector<std::string> paths) {
        return liveGitStatuses(gitChecker, background, std::move(paths));
    };
    return sources;
}

}  // namespace vorlo
