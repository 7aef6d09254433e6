/*
 * Builds a row's identifier from its kind, so a locked row of documents gets "locked.documents".
 */
#include "core/StorageOverview/EverythingElseItem.hpp"

namespace vorlo {

std::string EverythingElseItem::id() const {
    if (const auto* f = folder()) {
        return f->path;
    }
    const char* prefix = smaller() ? "smaller." : isLocked() ? "locked." : "system.";
    return prefix + std::string(rawValue(group));
}

}  // namespace vorlo
