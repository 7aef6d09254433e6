#pragma once

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/Caches/CacheItem.hpp"
#include "core/Store/ScanCoalesceBuffers.hpp"

// The pure steps of merging streamed cache results into rows.
namespace vorlo::CacheRowMerging {

// Each location with an update takes its size and date, or goes when the size
// is below 1; a row left without locations goes. Order is kept.
std::vector<CacheItem> applyCacheSizeUpdates(const std::vector<CacheItem>& items,
                                             const CacheSizeUpdates& updates);
// The same for one row: nothing when it keeps no location.
std::optional<CacheItem> withCacheSizeUpdates(const CacheItem& item,
                                              const CacheSizeUpdates& updates);
// The same for a row given away: moved, not copied, when no update reaches it.
std::optional<CacheItem> withCacheSizeUpdates(CacheItem&& item, const CacheSizeUpdates& updates);

// Only the first occurrence of each standardized location path survives, over
// the whole list; rows left without locations go.
std::vector<CacheItem> dedupeCacheItemsByPath(const std::vector<CacheItem>& items);
// The row without the locations whose path is in `seen`, adding the paths it
// keeps: nothing when it keeps none.
std::optional<CacheItem> withoutSeenPaths(const CacheItem& item,
                                          std::unordered_set<std::string>& seen);

}  // namespace vorlo::CacheRowMerging
