#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/StorageOverview/EverythingElseBreakdown.hpp"
#include "core/StorageOverview/EverythingElseItem.hpp"
#include "core/StorageOverview/TreemapRect.hpp"

namespace vorlo {

// The two-level treemap of one everything-else breakdown for one size: the
// groups share the area by their bytes, and each group's rows share the
// group's area. Only rows become tiles, in drawing order. Pure and equatable:
// the same breakdown and size always give the same tiles.
struct EverythingElseMapLayout {
    struct Size {
        double width = 0;
        double height = 0;
        friend bool operator==(const Size&, const Size&) = default;
    };
    struct Tile {
        EverythingElseItem item;
        TreemapRect rect;  // whole points
        int shade = 0;     // 0 for a group's largest row, up to 4
        std::string id() const { return item.id(); }
        friend bool operator==(const Tile&, const Tile&) = default;
    };

    static constexpr const char* remainderID = "system.systemData";

    EverythingElseMapLayout() = default;
    EverythingElseMapLayout(const std::optional<EverythingElseBreakdown>& breakdown, Size size);

    std::vector<Tile> tiles;
    Size size;

    // Each edge moved to the nearest whole point (halves away from zero).
    static TreemapRect onPixelGrid(const TreemapRect& rect);

    friend bool operator==(const EverythingElseMapLayout&,
                           const EverythingElseMapLayout&) = default;
};

}  // namespace vorlo
