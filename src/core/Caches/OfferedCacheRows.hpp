#pragma once

#include <optional>
#include <vector>

#include "core/Caches/CacheItem.hpp"
#include "core/Safety/DeletionGate.hpp"

// A gate applied to whole scan rows: a row keeps only the parts the gate
// offers, with its totals and identity following, and disappears when nothing
// of it is offered.
namespace vorlo::DeletionSafetyPolicy {

std::vector<CacheItem> filterCacheItems(const std::vector<CacheItem>& items,
                                        const DeletionGate& gate);
std::optional<CacheItem> filterCacheItem(const CacheItem& item, const DeletionGate& gate);

}  // namespace vorlo::DeletionSafetyPolicy
