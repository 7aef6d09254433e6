/*
 * Turns pointer positions and tile rectangles into what the map shows: the tile that is hit, the
 * texts that fit, the hover label and its place. The functions keep no state and work from the
 * layout or item they are given. textFit is the shared measure: a tile too small for its detail
 * line is the one that gets a hover label. tileName likewise feeds the accessibility text.
 */
#include "core/Screens/EverythingElse/EverythingElseNestedMap.hpp"

#include <algorithm>

#include "core/Screens/EverythingElse/EverythingElseStyle.hpp"
#include "core/StorageOverview/EverythingElseSection.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo::EverythingElseNestedMap {

namespace {

constexpr double labelOffset = 12;
constexpr double labelMargin = 2;

}  // namespace

std::optional<std::string> selection(Point at, const EverythingElseMapLayout& layout) {
    for (const auto& tile : layout.tiles) {
        const auto& r = tile.rect;
        // Tiles that share an edge can't both match: at x 100, a tile from 0 to 100 misses and its
        // neighbour starting at 100 is hit.
        if (at.x >= r.x && at.x < r.x + r.width && at.y >= r.y && at.y < r.y + r.height) {
            return tile.id();
        }
    }
    return std::nullopt;
}

Point labelPosition(Point pointer, double w, double h, double mapWidth, double mapHeight) {
    // Positions are label centres. The label goes above the pointer unless it would cross the top
    // margin: at pointer y 20 with height 20 the centre would be -2, less than 12, so it flips
    // below to 42, or less if the bottom margin demands it.
    double y = pointer.y - labelOffset - h / 2;
    if (y < labelMargin + h / 2) {
        y = std::min(pointer.y + labelOffset + h / 2, mapHeight - h / 2 - labelMargin);
    }
    // The right limit gives way to the left margin when the label is wider than the map. Normally
    // it holds: pointer x 390, label width 100 and map width 400 give 348, so the label ends at
    // 398.
    const double x = std::min(std::max(labelMargin + w / 2, mapWidth - w / 2 - labelMargin),
                              std::max(pointer.x + labelOffset + w / 2, w / 2 + labelMargin));
    return {x, y};
}

TextFit textFit(const TreemapRect& rect) {
    TextFit fit;
    // Detail implies a name. A 50 by 60 tile is too narrow for detail but still gets its name, on
    // two lines.
    fit.showsDetail = rect.width >= 60 && rect.height >= 32;
    fit.showsName = fit.showsDetail || (rect.width >= 48 && rect.height >= 18);
    fit.nameLines = rect.height >= 56 ? 2 : 1;
    return fit;
}

bool showsHoverLabel(const std::optional<std::string>& hovered,
                     const std::optional<std::string>& opened,
                     const EverythingElseMapLayout& layout) {
    if (!hovered || hovered == opened) {
        return false;
    }
    const auto tile = std::find_if(layout.tiles.begin(), layout.tiles.end(),
                                   [&](const auto& t) { return t.id() == *hovered; });
    // A hovered id that is no longer in the layout gets no label.
    return tile != layout.tiles.end() && !textFit(tile->rect).showsDetail;
}

bool isDimmed(EverythingElseGroup group, std::optional<EverythingElseBucket> highlightedBucket) {
    return highlightedBucket && bucket(group) != *highlightedBucket;
}

bool showsMeasurePrompt(const TreemapRect& rect, EverythingElsePhase phase) {
    return phase == EverythingElsePhase::notMeasured && rect.width >= 220 && rect.height >= 120;
}

std::string tileName(const EverythingElseItem& item) {
    if (const auto* folder = item.folder()) {
        return folder->displayName();
    }
    if (const auto* smaller = item.smaller()) {
        return EverythingElseStyle::smallerTitle(smaller->count);
    }
    // Rows that are neither a folder nor a collection of smaller ones carry their group's name,
    // which accessibilityLabel relies on to avoid repeating it.
    return EverythingElseStyle::name(item.group);
}

// A tile that stands for its whole group is named by the group already: it
// is not said twice.
std::string accessibilityLabel(const EverythingElseItem& item) {
    const std::string name = tileName(item);
    const std::string group = EverythingElseStyle::name(item.group);
    const std::string label = name + ", " + formatStorageBytes(item.bytes);
    return name == group ? label : label + ", " + group;
}

std::string lockedLine(const EverythingElseBreakdown& breakdown) {
    std::string names;
    for (EverythingElseGroup group : allEverythingElseGroups) {
        const auto rows = EverythingElseSection::items(group, breakdown);
        // One locked row is enough to name the group, and several still name it once. The order
        // follows allEverythingElseGroups.
        if (std::any_of(rows.begin(), rows.end(), [](const auto& r) { return r.isLocked(); })) {
            names += (names.empty() ? "" : ", ") + EverythingElseStyle::name(group);
        }
    }
    if (names.empty()) {
        return {};
    }
    return Bundle::localizedString("Needs Full Disk Access to measure: ") + names;
}

}  // namespace vorlo::EverythingElseNestedMap
