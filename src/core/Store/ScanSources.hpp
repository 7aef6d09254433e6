#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "core/StorageOverview/EverythingElseMeasureEvent.hpp"

#include "core/Caches/CacheScanEvent.hpp"
#include "core/CommandLineTools/CommandLineToolScanResult.hpp"
#include "core/Developer/DeveloperScanEvent.hpp"
#include "core/Developer/ProjectModels.hpp"
#include "core/LargeFiles/AIModelScanner.hpp"
#include "core/LargeFiles/LargeFileScanSummary.hpp"
#include "core/Safety/ScanAccess.hpp"
#include "core/Store/ScanStep.hpp"
#include "core/Utilities/MainTask.hpp"

namespace vorlo {

class BackgroundWork;
class CacheScanner;
class DevScanner;
class GitStatusChecker;
namespace Composition {
struct CoreServices;
}

// One running stream as the store reads it: the events arrive in `inbox`
// from the producer's threads; `stop` ends the store's interest and asks the
// producer to stop. The producer keeps no reference to the store.
template <class Event>
struct ScanEventStream {
    MainEventInbox<Event> inbox;
    // Ends the producer (may block until it has stopped: the store calls it
    // off the main actor). Empty for a producer that needs no stopping.
    std::function<void()> stop;
};

using GitStatusMap = std::map<std::string, GitWorktreeStatus>;

// The scan entry points the store is built with; a test passes its own.
struct ScanSources {
    template <class Event>
    using StreamSource = std::function<ScanEventStream<Event>(ScanAccess)>;

    // Whether the app has Full Disk Access, asked anew on every call.
    std::function<bool()> fullDiskAccess;
    StreamSource<CacheScanEvent> general;
    StreamSource<DeveloperScanEvent> developer;
    // One ProjectGroupFound per project; ends when discovery is complete.
    StreamSource<DeveloperScanEvent> projects;
    // The everything-else walk of the disk with the given access.
    StreamSource<EverythingElseMeasureEvent> everythingElse;
    // The large-file walk (minimum bytes, days since last use).
    std::function<ScanEventStream<LargeFileScanEvent>(std::int64_t, int)> largeFiles;
    // One pass of the AI model files (minimum bytes, days, access, pass).
    std::function<ScanEventStream<LargeFile>(std::int64_t, int, ScanAccess, AIModelScanner::Pass)>
        aiModels;
    // Runs the large-file, app and leftover steps in place of the store's own
    // scans when present.
    std::function<MainTask<void>(ScanStep, bool forced)> fullAccessStep;
    // The command-line tools of the home folder and the package managers.
    std::function<MainTask<CommandLineToolScanResult>()> commandLineTools;
    // The repository status of every path, keyed by its standardized path.
    std::function<MainTask<GitStatusMap>(std::vector<std::string>)> gitStatuses;

    // The live record over the store's scanners and git checker, with the
    // answers one area lends another taken from `services`; blocking work
    // runs on `background`.
    static ScanSources live(std::shared_ptr<CacheScanner> cacheScanner,
                            std::shared_ptr<DevScanner> devScanner,
                            std::shared_ptr<GitStatusChecker> gitChecker,
                            std::shared_ptr<BackgroundWork> background,
                            const Composition::CoreServices& services);
};

}  // namespace vorlo
