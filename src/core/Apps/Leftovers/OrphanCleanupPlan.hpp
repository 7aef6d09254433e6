#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Apps/Leftovers/UninstallItem.hpp"

namespace vorlo {

// Leftovers that belong to no installed app.
struct OrphanCleanupPlan {
    std::vector<UninstallItem> items;

    // Every item's id (selected or not), sorted and joined with "|".
    std::string id() const;
    std::vector<UninstallItem> selectedItems() const { return vorlo::selectedItems(items); }
    std::int64_t totalSelectedBytes() const { return totalBytes(selectedItems()); }
    int totalSelectedItems() const { return static_cast<int>(selectedItems().size()); }

    friend bool operator==(const OrphanCleanupPlan&, const OrphanCleanupPlan&) = default;
};

}  // namespace vorlo
