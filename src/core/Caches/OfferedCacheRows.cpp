#include "core/Caches/OfferedCacheRows.hpp"

#include "core/Safety/DeletionSafetyPolicy.hpp"

namespace vorlo::DeletionSafetyPolicy {

std::optional<CacheItem> filterCacheItem(const CacheItem& item) {
    return item.keepingLocations(
        [](const CacheLocation& location) { return isOfferedForCleanup(location.path); });
}

std::vector<CacheItem> filterCacheItems(const std::vector<CacheItem>& items) {
    return keepingLocations(
        items, [](const CacheLocation& location) { return isOfferedForCleanup(location.path); });
}

}  // namespace vorlo::DeletionSafetyPolicy
