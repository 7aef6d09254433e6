#include "support/CannedCacheScan.hpp"

#include <memory>

namespace vorlo::testing {
namespace {

template <class Event>
ScanEventStream<Event> finishedStream(const std::vector<Event>& events) {
    ScanEventStream<Event> stream;
    for (const auto& event : events) {
        stream.inbox.push(event);
    }
    stream.inbox.finish();
    return stream;
}

MainTask<GitStatusMap> noRepositories(std::vector<std::string>) {
    co_return GitStatusMap{};
}

}  // namespace

CacheItem cannedCacheItem(const std::string& home, const std::string& relative,
                          const std::string& appName, SafetyLevel level,
                          const std::string& explanation) {
    SafetyInfo safety;
    safety.level = level;
    safety.headline = appName;
    safety.explanation = explanation;
    const std::string folder = relative.substr(relative.find_last_of('/') + 1);
    return CacheItem(std::nullopt, CacheLocation{home + "/" + relative, 0, {}, folder}, appName,
                     false, safety, ReinstallSafetyStatus::notApplicable,
                     GitWorktreeStatus::unknown);
}

ScanSources cannedCacheSources(std::vector<CannedCacheRow> rows) {
    auto events = std::make_shared<std::vector<CacheScanEvent>>();
    for (const auto& row : rows) {
        events->push_back(CacheScanEvent::found(row.item));
    }
    for (const auto& row : rows) {
        events->push_back(CacheScanEvent::sizeResolved(row.item.standardizedPaths().front(),
                                                       row.sizeBytes, row.lastModified));
    }
    ScanSources sources;
    sources.fullDiskAccess = [] { return true; };
    sources.general = [events](ScanAccess) { return finishedStream(*events); };
    sources.developer = [](ScanAccess) { return finishedStream<DeveloperScanEvent>({}); };
    sources.projects = [](ScanAccess) { return finishedStream<DeveloperScanEvent>({}); };
    sources.gitStatuses = noRepositories;
    return sources;
}

}  // namespace vorlo::testing
