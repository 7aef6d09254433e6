#include "core/Caches/OfferedCacheRows.hpp"

#include "core/Safety/DeletionSafetyPolicy.hpp"

namespace vorlo::DeletionSafetyPolicy {

std::optional<CacheItem> filterCacheItem(const CacheItem& item) {
    std::vector<CacheLocation> offered;
    for (const auto& location : item.locations()) {
        if (isOfferedForCleanup(location.path)) {
            offered.push_back(location);
        }
    }
    if (offered.empty()) {
        return std::nullopt;
    }
    if (offered.size() == item.locations().size()) {
        return item;
    }
    return item.withLocations(std::move(offered));
}

std::vector<CacheItem> filterCacheItems(const std::vector<CacheItem>& items) {
    std::vector<CacheItem> result;
    for (const auto& item : items) {
        if (auto filtered = filterCacheItem(item)) {
            result.push_back(std::move(*filtered));
        }
    }
    return result;
}

}  // namespace vorlo::DeletionSafetyPolicy
