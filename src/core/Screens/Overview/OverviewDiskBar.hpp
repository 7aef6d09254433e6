#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The startup disk as one bar of coloured segments: their widths, where each
// lies, which one a pointer is over, and what the bar reads aloud.
namespace vorlo::OverviewDiskBar {

inline constexpr double height = 14;
inline constexpr double gap = 2;
inline constexpr double smallestWidth = 4;
inline constexpr double dimmedOpacity = 0.3;

struct Segment {
    std::string id;
    std::string label;
    std::int64_t bytes = 0;
    std::string color;  // a chart palette name
    friend bool operator==(const Segment&, const Segment&) = default;
};

struct Placement {
    double x = 0;
    double width = 0;  // 0: not drawn
    friend bool operator==(const Placement&, const Placement&) = default;
};

// Proportional widths of at least 4 in the width left after the gaps; any
// excess comes off the first widest (never below 4).
std::vector<double> widths(const std::vector<std::int64_t>& bytes, double available);
// Empty segments sit, without width, at the edge of the drawn one before them.
std::vector<Placement> layout(const std::vector<std::int64_t>& bytes, double width);
// The drawn segment under `x` (edges included), else the nearest one.
std::optional<std::size_t> segmentIndex(double x, const std::vector<Placement>& placements);
double opacity(const Segment& segment, const std::optional<std::string>& highlightedID);
// "App Caches 1.2 GB, Free 3 GB": the segments with bytes, joined by ", ".
std::string accessibilityLabel(const std::vector<Segment>& segments);

}  // namespace vorlo::OverviewDiskBar
