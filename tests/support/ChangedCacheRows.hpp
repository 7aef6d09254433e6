#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/Caches/CacheItem.hpp"

namespace vorlo::testing {

// The ids of the rows that came, left, or differ from the row under the same
// id in `before`: what a list of changes between the two must name.
inline std::unordered_set<std::string> changedCacheRowIDs(const std::vector<CacheItem>& before,
                                                          const std::vector<CacheItem>& after) {
    std::unordered_map<std::string, const CacheItem*> was;
    for (const auto& row : before) {
        was.emplace(row.id(), &row);
    }
    std::unordered_set<std::string> changed;
    for (const auto& row : after) {
        const auto found = was.find(row.id());
        if (found == was.end()) {
            changed.insert(row.id());
            continue;
        }
        if (!(*found->second == row)) {
            changed.insert(row.id());
        }
        was.erase(found);
    }
    for (const auto& entry : was) {
        changed.insert(entry.first);
    }
    return changed;
}

}  // namespace vorlo::testing
