/*
 * Applies size updates to rows and removes repeated folders, matching both by standardized path.
 * Each walks a row's locations and standardized paths by one index, so the two lists must stay
 * parallel. A row that loses its last location comes back as an empty optional, which the list
 * versions leave out.
 */
#include "core/Store/CacheRowMerging.hpp"

#include <algorithm>

namespace vorlo::CacheRowMerging {

namespace {

bool reachedBy(const CacheItem& item, const CacheSizeUpdates& updates) {
    const auto& paths = item.standardizedPaths();
    return std::any_of(paths.begin(), paths.end(),
                       [&](const std::string& path) { return updates.count(path) != 0; });
}

}  // namespace

std::optional<CacheItem> withCacheSizeUpdates(CacheItem&& item, const CacheSizeUpdates& updates) {
    if (!reachedBy(item, updates)) {
        return std::move(item);
    }
    // The cast selects the const overload, which repeats the `reachedBy` test and builds the new
    // row from copied locations.
    return withCacheSizeUpdates(static_cast<const CacheItem&>(item), updates);
}

std::optional<CacheItem> withCacheSizeUpdates(const CacheItem& item,
                                              const CacheSizeUpdates& updates) {
    // A row that no update reaches returns whole, even one without locations; the check for an
    // empty result applies only to rows that were reached.
    if (!reachedBy(item, updates)) {
        return item;
    }
    const auto& paths = item.standardizedPaths();
    std::vector<CacheLocation> locations;
    for (std::size_t index = 0; index < item.locations().size(); ++index) {
        const auto& location = item.locations()[index];
        auto update = updates.find(paths[index]);
        // With updates of 0 bytes for a and 50 for b, a row of a, b and c drops a, sets b to 50
        // and leaves c as it was.
        if (update == updates.end()) {
            locations.push_back(location);
        } else if (update->second.sizeBytes >= 1) {
            auto sized = location;
            sized.sizeBytes = update->second.sizeBytes;
            sized.lastModified = update->second.lastModified;
            locations.push_back(std::move(sized));
        }
    }
    if (locations.empty()) {
        return std::nullopt;
    }
    return item.withLocations(std::move(locations));
}

std::vector<CacheItem> applyCacheSizeUpdates(const std::vector<CacheItem>& items,
                                             const CacheSizeUpdates& updates) {
    if (updates.empty()) {
        return items;
    }
    std::vector<CacheItem> result;
    result.reserve(items.size());
    for (const auto& item : items) {
        if (auto updated = withCacheSizeUpdates(item, updates)) {
            result.push_back(std::move(*updated));
        }
    }
    return result;
}

std::optional<CacheItem> withoutSeenPaths(const CacheItem& item,
                                          std::unordered_set<std::string>& seen) {
    const auto& paths = item.standardizedPaths();
    std::vector<CacheLocation> kept;
    for (std::size_t index = 0; index < item.locations().size(); ++index) {
        // `insert` tests and records in one step, so a path repeated within the same row is
        // dropped too. If the first row holds a and b and the second b and c, the second keeps
        // only c.
        if (seen.insert(paths[index]).second) {
            kept.push_back(item.locations()[index]);
        }
    }
    if (kept.empty()) {
        return std::nullopt;
    }
    // Equal sizes mean nothing was dropped, so the row is copied as it stands and not rebuilt.
    return kept.size() == item.locations().size() ? item : item.withLocations(std::move(kept));
}

std::vector<CacheItem> dedupeCacheItemsByPath(const std::vector<CacheItem>& items) {
    std::unordered_set<std::string> seen;
    std::vector<CacheItem> result;
    result.reserve(items.size());
    for (const auto& item : items) {
        if (auto kept = withoutSeenPaths(item, seen)) {
            result.push_back(std::move(*kept));
        }
    }
    return result;
}

}  // namespace vorlo::CacheRowMerging
