#pragma once

#include <vector>

#include "core/Caches/CacheItem.hpp"
#include "core/Store/ScanCoalesceBuffers.hpp"

// The pure steps of merging streamed cache results into rows.
namespace vorlo::CacheRowMerging {

// Each location with an update takes its size and date, or goes when the size
// is below 1; a row left without locations goes. Order is kept.
std::vector<CacheItem> applyCacheSizeUpdates(const std::vector<CacheItem>& items,
                                             const CacheSizeUpdates& updates);

// Only the first occurrence of each standardized location path survives, over
// the whole list; rows left without locations go.
std::vector<CacheItem> dedupeCacheItemsByPath(const std::vector<CacheItem>& items);

}  // namespace vorlo::CacheRowMerging
