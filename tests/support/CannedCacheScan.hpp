#pragma once

// Scan sources whose General scan hands over a fixed list of App Caches rows
// with their sizes, and whose other scans find nothing: a store in a known
// state for screen tests and benchmarks.

#include <chrono>
#include <cstdint>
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

// Every General scan sends all rows (found, then sized) and ends.
ScanSources cannedCacheSources(std::vector<CannedCacheRow> rows);

}  // namespace vorlo::testing
