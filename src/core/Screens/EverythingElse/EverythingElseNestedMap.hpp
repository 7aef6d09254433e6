#pragma once

#include <optional>
#include <string>

#include "core/Screens/EverythingElse/EverythingElseMapLayout.hpp"

namespace vorlo {

enum class EverythingElsePhase;

// The everything-else map's rules: which tile a point hits, where the hover
// label goes, how much text a tile carries, what is dimmed, and the line of
// groups that need access to be measured.
namespace EverythingElseNestedMap {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct TextFit {
    bool showsName = false;
    bool showsDetail = false;
    int nameLines = 1;
};

inline constexpr double mapHeight = 460;
inline constexpr double dimmedOpacity = 0.3;
inline constexpr double shadeStep = 0.05;

// The id of the first tile (in layout order) whose rectangle holds the point:
// minimum edges inside, maximum edges outside.
std::optional<std::string> selection(Point at, const EverythingElseMapLayout& layout);
// The hover label's centre beside the pointer, kept 2 points inside the map.
Point labelPosition(Point pointer, double labelWidth, double labelHeight, double mapWidth,
                    double mapHeight);
TextFit textFit(const TreemapRect& rect);
// Only for a hovered tile whose popover is closed and that is too small to
// carry its own name and size.
bool showsHoverLabel(const std::optional<std::string>& hovered,
                     const std::optional<std::string>& opened,
                     const EverythingElseMapLayout& layout);
bool isDimmed(EverythingElseGroup group, std::optional<EverythingElseBucket> highlightedBucket);
// The remainder tile offers to measure while nothing was measured.
bool showsMeasurePrompt(const TreemapRect& rect, EverythingElsePhase phase);
std::string tileName(const EverythingElseItem& item);
std::string accessibilityLabel(const EverythingElseItem& item);
// "Needs Full Disk Access to measure: Mail & Messages, Other Users", or empty.
std::string lockedLine(const EverythingElseBreakdown& breakdown);

}  // namespace EverythingElseNestedMap

}  // namespace vorlo
