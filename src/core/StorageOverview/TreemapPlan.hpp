#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/StorageOverview/TreemapTile.hpp"

namespace vorlo {

// A layout ready to draw: the tiles, what was folded into the fold-up tile,
// how many tiles were too thin to draw, and the order to carry over.
struct TreemapPlan {
    std::vector<TreemapTile> tiles;
    std::int64_t smallerCount = 0;
    double smallerWeight = 0;
    std::int64_t droppedCount = 0;
    // The ids in layout order, the fold-up id included; pass it back as the
    // next layout's previous order to keep tiles where they were.
    std::vector<std::string> order;
};

}  // namespace vorlo
