/*
 * Turns fixed lists of rows into the event streams and answers a store expects from real scans.
 * The event lists are built once, when the sources are made, and held by shared pointers that the
 * source callbacks capture. Each scan call then copies its list into a new stream that has already
 * ended, so scanning again replays the same events in the same order. Repository statuses are
 * looked up in a shared map instead of being streamed.
 */
#include "support/CannedCacheScan.hpp"

#include <memory>

namespace vorlo::testing {
namespace {

// Queues all events and the end mark before the stream is handed out, so its reader never waits
// for a producer. An empty list gives a stream that just ends.
template <class Event>
ScanEventStream<Event> finishedStream(const std::vector<Event>& events) {
    ScanEventStream<Event> stream;
    for (const auto& event : events) {
        stream.inbox.push(event);
    }
    stream.inbox.finish();
    return stream;
}

// Both parameters are taken by value because this is a coroutine: they live in its frame, while
// references could dangle once the caller has gone on. Paths without a known status are left out
// of the result, and a path asked for twice appears once.
MainTask<GitStatusMap> answer(std::shared_ptr<const GitStatusMap> statuses,
                              std::vector<std::string> paths) {
    GitStatusMap found;
    for (const auto& path : paths) {
        if (auto status = statuses->find(path); status != statuses->end()) {
            found.insert(*status);
        }
    }
    co_return found;
}

}  // namespace

CacheItem cannedCacheItem(const std::string& home, const std::string& relative,
                          const std::string& appName, SafetyLevel level,
                          const std::string& explanation) {
    SafetyInfo safety;
    safety.level = level;
    safety.headline = appName;
    safety.explanation = explanation;
    // The last path component: ".cache/demo" gives "demo". Without a slash find_last_of returns
    // npos, and npos + 1 wraps to 0, so the whole string is taken.
    const std::string folder = relative.substr(relative.find_last_of('/') + 1);
    return CacheItem(std::nullopt, CacheLocation{home + "/" + relative, 0, {}, folder}, appName,
                     false, safety, ReinstallSafetyStatus::notApplicable,
                     GitWorktreeStatus::unknown);
}

ScanSources cannedCacheSources(std::vector<CannedCacheRow> rows, CannedDeveloperRows developer) {
    auto events = std::make_shared<std::vector<CacheScanEvent>>();
    for (const auto& row : rows) {
        events->push_back(CacheScanEvent::found(row.item));
    }
    // Sizes follow in a second pass, so all rows are known before the first size arrives. A size
    // names its row by the item's first standardized path, so each item must have at least one.
    for (const auto& row : rows) {
        events->push_back(CacheScanEvent::sizeResolved(row.item.standardizedPaths().front(),
                                                       row.sizeBytes, row.lastModified));
    }
    ScanSources sources;
    sources.fullDiskAccess = [] { return true; };
    sources.general = [events](ScanAccess) { return finishedStream(*events); };
    auto tools = std::make_shared<std::vector<DeveloperScanEvent>>();
    for (const auto& tool : developer.tools) {
        tools->push_back(DeveloperScanEvents::DevToolFound{tool});
        tools->push_back(DeveloperScanEvents::DevToolSizeResolved{
            tool.id(), tool.pathSizeBytesByPath, tool.sizeBytes, tool.lastModified});
    }
    for (const auto& device : developer.simulators) {
        tools->push_back(DeveloperScanEvents::SimulatorFound{device});
        // A simulator without a size is still announced, but no size event follows it.
        if (device.sizeOnDisk) {
            tools->push_back(
                DeveloperScanEvents::SimulatorSizeResolved{device.id, *device.sizeOnDisk});
        }
    }
    for (const auto& runtime : developer.runtimes) {
        tools->push_back(DeveloperScanEvents::SimulatorRuntimeFound{runtime});
    }
    auto projects = std::make_shared<std::vector<DeveloperScanEvent>>();
    for (const auto& group : developer.projects) {
        projects->push_back(DeveloperScanEvents::ProjectGroupFound{group});
    }
    sources.developer = [tools](ScanAccess) { return finishedStream(*tools); };
    sources.projects = [projects](ScanAccess) { return finishedStream(*projects); };
    auto statuses = std::make_shared<const GitStatusMap>(std::move(developer.gitStatuses));
    sources.gitStatuses = [statuses](std::vector<std::string> paths) {
        return answer(statuses, std::move(paths));
    };
    return sources;
}

}  // namespace vorlo::testing
