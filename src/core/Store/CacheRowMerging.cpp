#include "core/Store/CacheRowMerging.hpp"

#include <unordered_set>

#include "core/Utilities/PathContainment.hpp"

namespace vorlo::CacheRowMerging {

std::vector<CacheItem> applyCacheSizeUpdates(const std::vector<CacheItem>& items,
                                             const CacheSizeUpdates& updates) {
    if (updates.empty()) {
        return items;
    }
    std::vector<CacheItem> result;
    result.reserve(items.size());
    for (const auto& item : items) {
        bool touched = false;
        for (const auto& path : item.standardizedPaths()) {
            touched = touched || updates.count(path) != 0;
        }
        if (!touched) {
            result.push_back(item);
            continue;
        }
        std::vector<CacheLocation> locations;
        for (const auto& location : item.locations()) {
            auto update = updates.find(PathContainment::standardized(location.path));
            if (update == updates.end()) {
                locations.push_back(location);
            } else if (update->second.sizeBytes >= 1) {
                auto sized = location;
                sized.sizeBytes = update->second.sizeBytes;
                sized.lastModified = update->second.lastModified;
                locations.push_back(std::move(sized));
            }
        }
        if (!locations.empty()) {
            result.push_back(item.withLocations(std::move(locations)));
        }
    }
    return result;
}

std::vector<CacheItem> dedupeCacheItemsByPath(const std::vector<CacheItem>& items) {
    std::unordered_set<std::string> seen;
    std::vector<CacheItem> result;
    result.reserve(items.size());
    for (const auto& item : items) {
        std::vector<CacheLocation> kept;
        for (const auto& location : item.locations()) {
            if (seen.insert(PathContainment::standardized(location.path)).second) {
                kept.push_back(location);
            }
        }
        if (kept.empty()) {
            continue;
        }
        result.push_back(
            kept.size() == item.locations().size() ? item : item.withLocations(std::move(kept)));
    }
    return result;
}

}  // namespace vorlo::CacheRowMerging
