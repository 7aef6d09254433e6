#pragma once

#include <string>

#include "core/StorageOverview/TreemapRect.hpp"

namespace vorlo {

// One laid-out tile: the id of its item, its rectangle and the item's weight.
struct TreemapTile {
    std::string id;
    TreemapRect rect;
    double weight = 0;

    friend bool operator==(const TreemapTile&, const TreemapTile&) = default;
};

}  // namespace vorlo
