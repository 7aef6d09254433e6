#pragma once

#include <optional>
#include <vector>

#include "core/Caches/CacheItem.hpp"

// The gate applied to whole scan rows: a row keeps only the parts the gate
// offers, with its totals and identity following, and disappears when nothing
// of it is offered.
namespace vorlo::DeletionSafetyPolicy {

std::vector<CacheItem> filterCacheItems(const std::vector<CacheItem>& items);
std::optional<CacheItem> filterCacheItem(const CacheItem& item);

}  // namespace vorlo::DeletionSafetyPolicy
