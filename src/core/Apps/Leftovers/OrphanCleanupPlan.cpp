/*
 * Gives the plan an identity built from its items' standardized paths, so the order in which they
 * were found does not change it.
 */
#include "core/Apps/Leftovers/OrphanCleanupPlan.hpp"

#include "core/Apps/Leftovers/UninstallPlan.hpp"

namespace vorlo {

std::string OrphanCleanupPlan::id() const {
    std::vector<std::string> ids;
    ids.reserve(items.size());
    for (const UninstallItem& item : items) {
        ids.push_back(item.id());
    }
    return joinedSortedIDs(std::move(ids));
}

}  // namespace vorlo
