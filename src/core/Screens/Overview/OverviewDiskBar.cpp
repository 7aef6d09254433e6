/*
 * Turns byte counts into the geometry of the bar and back again from a pointer position to a
 * segment. The layout asks for widths of the non-empty segments only, then walks the full list
 * again, so its placements keep the index of the bytes they came from and the hit test can return
 * that index. The functions share no state.
 */
#include "core/Screens/Overview/OverviewDiskBar.hpp"

#include <algorithm>
#include <numeric>

#include "core/Utilities/ByteFormatter.hpp"

namespace vorlo::OverviewDiskBar {

std::vector<double> widths(const std::vector<std::int64_t>& bytes, double available) {
    const std::size_t n = bytes.size();
    // Must come before the gap count, since n - 1 on an unsigned 0 would wrap to a huge number.
    if (n == 0) {
        return {};
    }
    const double total = std::accumulate(bytes.begin(), bytes.end(), 0.0,
                                         [](double sum, std::int64_t b) { return sum + b; });
    // Without bytes there is nothing to divide by, so each width is 0 instead of the minimum.
    if (total < 1) {
        return std::vector<double>(n, 0);
    }
    const double space = std::max(0.0, available - gap * static_cast<double>(n - 1));
    std::vector<double> result;
    result.reserve(n);
    for (std::int64_t b : bytes) {
        result.push_back(std::max(smallestWidth, static_cast<double>(b) * space / total));
    }
    // Raising slivers to the minimum can push the sum past the space. With bytes 1 and 99 in 102,
    // the space is 100, the raw widths are 4 and 99, and the excess of 3 turns 99 into 96.
    const double excess = std::accumulate(result.begin(), result.end(), 0.0) - space;
    if (excess > 0) {
        auto widest = std::max_element(result.begin(), result.end());
        *widest = std::max(smallestWidth, *widest - excess);
    }
    return result;
}

std::vector<Placement> layout(const std::vector<std::int64_t>& bytes, double width) {
    std::vector<std::int64_t> drawn;
    std::copy_if(bytes.begin(), bytes.end(), std::back_inserter(drawn),
                 [](std::int64_t b) { return b > 0; });
    const std::vector<double> drawnWidths = widths(drawn, width);
    std::vector<Placement> placements;
    double x = 0;
    // Counts drawn segments, so a gap goes only between two drawn ones. Bytes 50, 0, 50 in 102
    // give x 0, 50 and 52 with widths 50, 0 and 50.
    std::size_t k = 0;
    for (std::int64_t b : bytes) {
        if (b > 0) {
            if (k > 0) {
                x += gap;
            }
            placements.push_back({x, drawnWidths[k]});
            x += drawnWidths[k];
            ++k;
        } else {
            placements.push_back({x, 0});
        }
    }
    return placements;
}

std::optional<std::size_t> segmentIndex(double x, const std::vector<Placement>& placements) {
    std::optional<std::size_t> nearest;
    double nearestDistance = 0;
    for (std::size_t i = 0; i < placements.size(); ++i) {
        const Placement& p = placements[i];
        if (!(p.width > 0)) {
            continue;
        }
        if (p.x <= x && x <= p.x + p.width) {
            return i;
        }
        const double distance = x < p.x ? p.x - x : x - (p.x + p.width);
        // The strict comparison keeps the earlier segment on a tie, as in the middle of a gap.
        // With nothing drawn the result stays empty.
        if (!nearest || distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
}

double opacity(const Segment& segment, const std::optional<std::string>& highlightedID) {
    return highlightedID && *highlightedID != segment.id ? dimmedOpacity : 1.0;
}

std::string accessibilityLabel(const std::vector<Segment>& segments) {
    std::string label;
    for (const auto& segment : segments) {
        if (segment.bytes <= 0) {
            continue;
        }
        if (!label.empty()) {
            label += ", ";
        }
        label += segment.label + " " + formatStorageBytes(segment.bytes);
    }
    return label;
}

}  // namespace vorlo::OverviewDiskBar
