/*
 * Both functions pass the gate's answer for each location's path to the row's own location filter,
 * so rows and single items follow one rule and the input stays unmodified.
 */
#include "core/Caches/OfferedCacheRows.hpp"

namespace vorlo::DeletionSafetyPolicy {

std::optional<CacheItem> filterCacheItem(const CacheItem& item, const DeletionGate& gate) {
    return item.keepingLocations(
        [&](const CacheLocation& location) { return gate.isOfferedForCleanup(location.path); });
}

std::vector<CacheItem> filterCacheItems(const std::vector<CacheItem>& items,
                                        const DeletionGate& gate) {
    return keepingLocations(items, [&](const CacheLocation& location) {
        return gate.isOfferedForCleanup(location.path);
    });
}

}  // namespace vorlo::DeletionSafetyPolicy
