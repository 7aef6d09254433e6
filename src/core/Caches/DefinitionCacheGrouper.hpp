#pragma once

#include <cstddef>
#include <vector>

#include "core/Caches/CacheItem.hpp"

// Merges App Caches rows that share a definition key into one row: one name,
// one size, one verdict, one checkbox, several folders. Grouping its own output
// again gives the same rows.
namespace vorlo::DefinitionCacheGrouper {

// Rows without a key pass through unchanged; the rows of each key become one
// row. The result is sorted by total size, largest first (stable: rows without
// a key first, then the merged rows in the order their keys first appeared).
std::vector<CacheItem> group(const std::vector<CacheItem>& items);

// A grouped row and the position in the input of its first member.
struct GroupedRow {
    CacheItem row;
    std::size_t firstIndex = 0;
};

// The same rows before the sort by size: rows without a key in input order,
// then the merged rows in the order their keys first appeared. Rows without a
// key move to the result.
std::vector<GroupedRow> groupInArrivalOrder(std::vector<CacheItem> items);

}  // namespace vorlo::DefinitionCacheGrouper
