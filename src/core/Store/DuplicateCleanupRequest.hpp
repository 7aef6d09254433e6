#pragma once

#include <string>
#include <vector>

#include "core/Store/DuplicateCopySet.hpp"

namespace vorlo {

// The duplicate sets the cleanup sheet offers; a request for the same sets
// has the same identity.
struct DuplicateCleanupRequest {
    std::vector<DuplicateCopySet> sets;

    std::string id() const {
        std::string joined;
        for (const auto& set : sets) {
            if (!joined.empty()) {
                joined += "|";
            }
            joined += set.id;
        }
        return joined;
    }

    friend bool operator==(const DuplicateCleanupRequest&,
                           const DuplicateCleanupRequest&) = default;
};

}  // namespace vorlo
