#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/StorageOverview/TreemapItem.hpp"
#include "core/StorageOverview/TreemapPlan.hpp"
#include "core/StorageOverview/TreemapRect.hpp"
#include "core/StorageOverview/TreemapTile.hpp"

// The squarified treemap: tiles with areas proportional to their weights, as
// close to square as rows of tiles allow. Pure geometry, no state.
namespace vorlo::TreemapLayout {

// The id of the tile the items lighter than the floor fold into.
inline constexpr std::string_view smallerID = "treemap.smaller";
// Tiles thinner than this (either side) are not drawn, except the fold-up tile.
inline constexpr double minimumTileSide = 3;

// Orders the items (heaviest first, or as `previousOrder` had them with new
// ones after), folds those below `floorWeight` into one last tile, lays them
// out and drops tiles too thin to draw.
TreemapPlan plan(const std::vector<TreemapItem>& items, const TreemapRect& rect, double floorWeight,
                 const std::optional<std::vector<std::string>>& previousOrder = std::nullopt);

// The bare layout of the items with weight above 0, in their order.
std::vector<TreemapTile> squarify(const std::vector<TreemapItem>& items, const TreemapRect& rect);

// The worst aspect ratio (1 is square) of a row laid along `side`; infinity
// for an empty or degenerate row.
double worstAspect(const std::vector<TreemapItem>& row, double side, double scale);

}  // namespace vorlo::TreemapLayout
