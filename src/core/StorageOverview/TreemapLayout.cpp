/*
 * Turns weighted items into rectangles that together fill a given one. `plan` filters and orders
 * the items, passes them to `squarify` and drops the thin tiles from its result. `squarify` lets a
 * row grow while `worstAspect` gets no worse, then `layoutRow` places it and returns the space for
 * the next row. One scale, the area per unit of weight, is fixed at the start and used in each
 * step, which keeps areas proportional to weights.
 */
#include "core/StorageOverview/TreemapLayout.hpp"

#include <algorithm>
#include <limits>
#include <map>

namespace vorlo::TreemapLayout {

namespace {

// Appends the row's tiles along the left edge (a column, in a wide or square
// rectangle) or the top edge (a strip); returns the rectangle left over.
TreemapRect layoutRow(const std::vector<TreemapItem>& row, const TreemapRect& r, double scale,
                      std::vector<TreemapTile>& tiles) {
    double rowArea = 0;
    for (const auto& item : row) {
        rowArea += item.weight * scale;
    }
    const bool column = r.width >= r.height;
    // The row fills the whole shorter side, so its thickness is its area divided by that side. In
    // a 6 by 4 rectangle, two areas of 6 make a column 12 / 4 = 3 wide with two tiles of 3 by 2,
    // and a 3 by 4 rectangle is left over.
    const double thickness = column ? rowArea / r.height : rowArea / r.width;
    double offset = 0;
    for (const auto& item : row) {
        const double length = thickness > 0 ? item.weight * scale / thickness : 0;
        const TreemapRect rect = column ? TreemapRect{r.x, r.y + offset, thickness, length}
                                        : TreemapRect{r.x + offset, r.y, length, thickness};
        tiles.push_back({item.id, rect, item.weight});
        offset += length;
    }
    return column ? TreemapRect{r.x + thickness, r.y, r.width - thickness, r.height}
                  : TreemapRect{r.x, r.y + thickness, r.width, r.height - thickness};
}

}  // namespace

double worstAspect(const std::vector<TreemapItem>& row, double side, double scale) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    if (row.empty() || side <= 0) {
        return infinity;
    }
    double sum = 0;
    double largest = -infinity;
    double smallest = infinity;
    for (const auto& item : row) {
        const double area = item.weight * scale;
        sum += area;
        largest = std::max(largest, area);
        smallest = std::min(smallest, area);
    }
    if (sum <= 0 || smallest <= 0) {
        return infinity;
    }
    const double side2 = side * side;
    const double sum2 = sum * sum;
    // In a row of area s along side w, a tile of area a measures s/w by a*w/s, so its ratio is
    // w²a/s² or the inverse. The first is worst for the largest tile, the second for the smallest,
    // so these two suffice. Areas 6 and 6 along side 4 give max(0.67, 1.5) = 1.5.
    return std::max(side2 * largest / sum2, sum2 / (side2 * smallest));
}

std::vector<TreemapTile> squarify(const std::vector<TreemapItem>& items, const TreemapRect& rect) {
    std::vector<TreemapItem> positive;
    double total = 0;
    for (const auto& item : items) {
        if (item.weight > 0) {
            positive.push_back(item);
            total += item.weight;
        }
    }
    std::vector<TreemapTile> tiles;
    // Returning here keeps the scale below from dividing by zero.
    if (total <= 0 || rect.width <= 0 || rect.height <= 0) {
        return tiles;
    }
    tiles.reserve(positive.size());
    const double scale = rect.width * rect.height / total;
    TreemapRect remaining = rect;
    std::vector<TreemapItem> row;
    for (std::size_t i = 0; i < positive.size();) {
        const double side = std::min(remaining.width, remaining.height);
        // Compares the row without and with the next item. For weights 6, 6, 4, 3, 2, 2, 1 in a 6
        // by 4 rectangle, the first 6 alone gives 2.67, both give 1.5, and adding the 4 gives 4,
        // so the row closes after two.
        const double current = worstAspect(row, side, scale);
        row.push_back(positive[i]);
        const double candidate = worstAspect(row, side, scale);
        row.pop_back();
        if (row.empty() || current >= candidate) {
            row.push_back(positive[i]);
            ++i;
            continue;
        }
        // `i` stays where it is, so the same item is tried again in the remaining space. The row
        // is empty by then and takes it unconditionally, so the loop always advances.
        remaining = layoutRow(row, remaining, scale, tiles);
        row.clear();
    }
    // The loop places a row only when the next item does not fit it, so the last row is still open
    // here.
    if (!row.empty()) {
        layoutRow(row, remaining, scale, tiles);
    }
    return tiles;
}

TreemapPlan plan(const std::vector<TreemapItem>& items, const TreemapRect& rect, double floorWeight,
                 const std::optional<std::vector<std::string>>& previousOrder) {
    TreemapPlan result;
    std::vector<TreemapItem> kept;
    for (const auto& item : items) {
        // Items without a positive weight are left out altogether and do not add to
        // `smallerCount`.
        if (item.weight <= 0) {
            continue;
        }
        if (item.weight >= floorWeight) {
            kept.push_back(item);
        } else {
            ++result.smallerCount;
            result.smallerWeight += item.weight;
        }
    }
    std::stable_sort(kept.begin(), kept.end(), [](const TreemapItem& a, const TreemapItem& b) {
        return a.weight > b.weight;
    });
    std::vector<TreemapItem> ordered;
    if (previousOrder && !previousOrder->empty()) {
        std::map<std::string, std::size_t> position;
        for (std::size_t i = 0; i < previousOrder->size(); ++i) {
            // `emplace` keeps the first position if an id occurs twice.
            position.emplace((*previousOrder)[i], i);
        }
        // Filled from the sorted `kept`, so new items stay heaviest first among themselves.
        std::vector<TreemapItem> fresh;
        for (const auto& item : kept) {
            (position.count(item.id) != 0 ? ordered : fresh).push_back(item);
        }
        std::stable_sort(ordered.begin(), ordered.end(),
                         [&](const TreemapItem& a, const TreemapItem& b) {
                             return position.at(a.id) < position.at(b.id);
                         });
        ordered.insert(ordered.end(), fresh.begin(), fresh.end());
    } else {
        ordered = std::move(kept);
    }
    // Added after the ordering, so the fold-up tile comes last whatever the previous order said.
    if (result.smallerWeight > 0) {
        ordered.push_back({std::string(smallerID), result.smallerWeight});
    }
    // Taken before thin tiles are dropped, so a tile too thin now keeps its place for a later
    // layout with more room.
    for (const auto& item : ordered) {
        result.order.push_back(item.id);
    }
    for (auto& tile : squarify(ordered, rect)) {
        const bool tooThin =
            tile.rect.width < minimumTileSide || tile.rect.height < minimumTileSide;
        // A dropped tile leaves its space empty; the others are not laid out again.
        if (tooThin && tile.id != smallerID) {
            ++result.droppedCount;
        } else {
            result.tiles.push_back(std::move(tile));
        }
    }
    return result;
}

}  // namespace vorlo::TreemapLayout
