#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vorlo {

// The placement, width and rows of the dropdown's option panel.
namespace DropdownLayout {

// A rectangle in screen coordinates whose origin is the bottom-left corner.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double left() const { return x; }
    double right() const { return x + width; }
    double bottom() const { return y; }
    double top() const { return y + height; }
};

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// The gap between the trigger and the panel.
inline constexpr double verticalGap = 4;
// The room a row needs beside its label (padding, gap and checkmark).
inline constexpr double labelAllowance = 62;

// The panel hangs 4 points below the trigger, left edges aligned; when that
// would reach below the visible frame it stands 4 points above the trigger
// instead (the top is not checked); then it is kept inside the visible
// frame's left and right edges, the right edge winning. Without a visible
// frame nothing is flipped or clamped.
Point origin(const Rect& anchor, const std::optional<Rect>& visibleFrame, double panelWidth,
             double panelHeight);

// The widest label rounded up plus the allowance, or the trigger's width when larger.
double popupWidth(const std::vector<double>& labelWidths, double triggerWidth);

struct Row {
    std::string label;
    bool isSelected = false;
    bool isEnabled = false;
    // The hint an assistive reader announces.
    std::string hint;
    friend bool operator==(const Row&, const Row&) = default;
};

// One row per option; an option past the end of `enabled` is disabled.
std::vector<Row> optionRows(const std::vector<std::string>& labels,
                            std::optional<std::size_t> selection, const std::vector<bool>& enabled);

}  // namespace DropdownLayout
}  // namespace vorlo
