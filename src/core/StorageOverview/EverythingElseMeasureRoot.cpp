/*
 * Resolves a root's path with the same normalization that sized folder items use.
 */
#include "core/StorageOverview/EverythingElseMeasureRoot.hpp"

#include "core/StorageOverview/OverviewSizedItem.hpp"

namespace vorlo {

std::string EverythingElseMeasureRoot::path() const {
    return OverviewSizedItem::normalized(url);
}

}  // namespace vorlo
