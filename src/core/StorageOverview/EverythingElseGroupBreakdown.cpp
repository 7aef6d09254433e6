/*
 * Copies a group's figures with the total limited; folder lists and smaller sums keep their
 * uncapped values.
 */
#include "core/StorageOverview/EverythingElseGroupBreakdown.hpp"

#include <algorithm>

namespace vorlo {

EverythingElseGroupBreakdown EverythingElseGroupBreakdown::capped(std::int64_t cap) const {
    EverythingElseGroupBreakdown copy = *this;
    copy.bytes = std::min(bytes, std::max<std::int64_t>(cap, 0));
    return copy;
}

}  // namespace vorlo
