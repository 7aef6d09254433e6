/*
 * Lays out the map in two levels: the area is first divided among the groups by bytes, then each
 * group's rectangle among its rows. System data is weighted last, because it takes what the other
 * groups leave over. Until the breakdown is complete, unfinished groups are left out and their
 * bytes stay within that remainder. Tiles are appended group by group in the order the plan
 * returns them.
 */
#include "core/Screens/EverythingElse/EverythingElseMapLayout.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/StorageOverview/EverythingElseSection.hpp"
#include "core/StorageOverview/TreemapLayout.hpp"

namespace vorlo {

namespace {

// A row whose share of its group's tile is under this many square points
// folds into the group's smaller row.
constexpr double smallestRowArea = 2880;
// Shades run from 0 to 4, so the fifth row of a group and every later one share the last.
constexpr int deepestShade = 4;
constexpr double smallestTileSide = 2;

TreemapRect inset(const TreemapRect& r, double by) {
    return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by};
}

// Trash and macOS have byte fields of their own and need no finished entry. Any other group joins
// once its entry is finished, or once the whole breakdown is complete.
bool takesPart(EverythingElseGroup group, const EverythingElseBreakdown& breakdown) {
    if (group == EverythingElseGroup::trash || group == EverythingElseGroup::macOS) {
        return true;
    }
    if (breakdown.isComplete) {
        return true;
    }
    const auto* entry = breakdown[group];
    return entry != nullptr && entry->isFinished;
}

double groupWeight(EverythingElseGroup group, const EverythingElseBreakdown& breakdown) {
    switch (group) {
        case EverythingElseGroup::trash:
            return static_cast<double>(breakdown.trashBytes.value_or(0));
        case EverythingElseGroup::macOS:
            return static_cast<double>(breakdown.macOSBytes.value_or(0));
        default:
            break;
    }
    const auto* entry = breakdown[group];
    return entry == nullptr ? 0 : static_cast<double>(entry->bytes);
}

void layOutRows(EverythingElseGroup group, const TreemapRect& area,
                const EverythingElseBreakdown& breakdown, double remainder,
                std::vector<EverythingElseMapLayout::Tile>& tiles) {
    // Also keeps the division by the area below from meeting zero.
    if (!(area.width > 0) || !(area.height > 0)) {
        return;
    }
    std::vector<EverythingElseItem> rows;
    // Before completion the system data group is a single row holding the remainder, since it
    // cannot be split into items yet.
    if (group == EverythingElseGroup::systemData && !breakdown.isComplete) {
        rows.push_back(EverythingElseItem{group, EverythingElseItem::System{},
                                          static_cast<std::int64_t>(remainder)});
    } else {
        for (auto& row : EverythingElseSection::items(group, breakdown)) {
            if (row.bytes > 0) {
                rows.push_back(std::move(row));
            }
        }
    }
    double sum = 0;
    for (const auto& row : rows) {
        sum += static_cast<double>(row.bytes);
    }
    // Converts the area limit into bytes at this group's scale. In a 200 by 144 tile, 2880 of
    // 28800 square points is a tenth, so with rows summing to 50 GB those under 5 GB fold.
    const double floor = sum > 0 ? sum * smallestRowArea / (area.width * area.height) : 0;
    rows = EverythingElseSection::rollingUpTinyRows(std::move(rows), group, floor);
    // Sorted after the folding, so that a combined row takes its place by its own size.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.bytes > b.bytes; });
    // Holds pointers into rows, which must not grow, shrink or be reordered from here on.
    std::map<std::string, const EverythingElseItem*> byID;
    std::vector<TreemapItem> items;
    for (const auto& row : rows) {
        byID[row.id()] = &row;
        items.push_back({row.id(), std::max(0.0, static_cast<double>(row.bytes))});
    }
    const auto cells = TreemapLayout::squarify(items, area);
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const auto found = byID.find(cells[k].id);
        if (found == byID.end()) {
            continue;
        }
        // The inset of 1 on each side leaves a gap of 2 between neighbouring cells.
        const TreemapRect snapped = EverythingElseMapLayout::onPixelGrid(inset(cells[k].rect, 1));
        // Also drops cells the inset has turned inside out: one 1 point wide comes out with a
        // negative width.
        if (snapped.width < smallestTileSide || snapped.height < smallestTileSide) {
            continue;
        }
        // The shade follows the cell's position, so a skipped cell still uses one up.
        tiles.push_back({*found->second, snapped, std::min(static_cast<int>(k), deepestShade)});
    }
}

}  // namespace

// Rounds the edges and derives the size from them, so rectangles sharing an edge still meet after
// rounding. With x 10.4 and width 5.2 the edges become 10 and 16, giving width 6, where rounding
// the width alone would give 5.
TreemapRect EverythingElseMapLayout::onPixelGrid(const TreemapRect& r) {
    const double minX = std::round(r.x);
    const double minY = std::round(r.y);
    const double maxX = std::round(r.x + r.width);
    const double maxY = std::round(r.y + r.height);
    return {minX, minY, maxX - minX, maxY - minY};
}

EverythingElseMapLayout::EverythingElseMapLayout(
    const std::optional<EverythingElseBreakdown>& breakdown, Size size)
    : size(size) {
    const TreemapRect area = inset({0, 0, size.width, size.height}, 1);
    // With no breakdown yet, one system data tile of 0 bytes fills the map.
    if (!breakdown) {
        tiles.push_back(
            {EverythingElseItem{EverythingElseGroup::systemData, EverythingElseItem::System{}, 0},
             onPixelGrid(inset(area, 1)), 0});
        return;
    }
    std::vector<EverythingElseGroup> groups;
    std::vector<double> weights;
    double total = 0;
    for (EverythingElseGroup group : allEverythingElseGroups) {
        if (group == EverythingElseGroup::systemData || !takesPart(group, *breakdown)) {
            continue;
        }
        groups.push_back(group);
        weights.push_back(groupWeight(group, *breakdown));
        total += weights.back();
    }
    // While incomplete, the remainder is the overall figure minus the groups taken in so far: 100
    // less 70 leaves 30. If those groups already exceed the figure, it is held at 0.
    const double remainder =
        breakdown->isComplete
            ? static_cast<double>(breakdown->systemDataBytes())
            : std::max(0.0, static_cast<double>(breakdown->everythingElseBytes) - total);
    groups.push_back(EverythingElseGroup::systemData);
    weights.push_back(remainder);
    std::vector<TreemapItem> items;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        items.push_back({std::string(rawValue(groups[i])), std::max(0.0, weights[i])});
    }
    const TreemapPlan plan = TreemapLayout::plan(items, area, 0);
    for (const auto& cell : plan.tiles) {
        // The cell id is the group's raw value written above, turned back into the group here.
        const auto group = everythingElseGroupFromRawValue(cell.id);
        if (!group) {
            continue;
        }
        layOutRows(*group, cell.rect, *breakdown, remainder, tiles);
    }
}

}  // namespace vorlo
