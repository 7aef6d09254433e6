/*
 * Builds a found event whose offers match the row's locations index by index; the row is moved
 * into the event only after the loop has read it.
 */
#include "core/Caches/CacheScanEvent.hpp"

#include "core/Safety/DeletionGate.hpp"

namespace vorlo {

CacheScanEvent CacheScanEvent::judgedFound(CacheItem item, const DeletionGate& gate) {
    std::vector<bool> offered;
    offered.reserve(item.locations().size());
    for (const auto& location : item.locations()) {
        offered.push_back(gate.isOfferedForCleanup(location.path));
    }
    return {Found{std::move(item), std::move(offered)}};
}

}  // namespace vorlo
