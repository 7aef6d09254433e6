#pragma once

// Scan sources whose General scan hands over a fixed list of App Caches rows
// with their sizes, and whose other scans find nothing: a store in a known
// state for screen tests and benchmarks.

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/Store/ScanSources.hpp"

namespace vorlo::testing {

struct CannedCacheRow {
    CacheItem item;
    std::int64_t sizeBytes = 0;
    std::chrono::system_clock::time_point lastModified;
};

// A one-folder row below `home` as the cache scan sends it.
CacheItem cannedCacheItem(const std::string& home, const std::string& relative,
                          const std::string& appName, SafetyLevel level,
                          const std::string& explanation = {});

// What the developer scans of `cannedCacheSources` hand over: tool rows
// (sized with their own `sizeBytes` and `pathSizeBytesByPath`), projects,
// simulators and runtimes, and
// the repository status of each path asked about (others: no answer).
struct CannedDeveloperRows {
    std::vector<DevTool> tools;
    std::vector<ProjectGroup> projects;
    // Stopped simulators (sized when `sizeOnDisk` holds a value) and runtimes.
    std::vector<SimulatorDevice> simulators;
    std::vector<SimulatorRuntime> runtimes;
    std::map<std::string, GitWorktreeStatus> gitStatuses;
};

// Every General scan sends all rows (found, then sized) and ends; so do the
// developer scan and project discovery with `developer`.
ScanSources cannedCacheSources(std::vector<CannedCacheRow> rows,
                               CannedDeveloperRows developer = {});

}  // namespace vorlo::testing
