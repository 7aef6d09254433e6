/*
 * Computes where an option panel goes, how wide it is and what its rows say, as pure functions
 * with no stored state.
 */
#include "core/Screens/Shell/DropdownLayout.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Bundle/Bundle.hpp"

namespace vorlo::DropdownLayout {

Point origin(const Rect& anchor, const std::optional<Rect>& visibleFrame, double panelWidth,
             double panelHeight) {
    Point point{anchor.left(), anchor.bottom() - verticalGap - panelHeight};
    if (!visibleFrame) {
        return point;
    }
    // Y grows upward. With the trigger's bottom at 200 and top at 220, a panel 120 high starts at
    // 76; a frame bottom of 100 flips it to 224.
    if (visibleFrame->bottom() > point.y) {
        point.y = anchor.top() + verticalGap;
    }
    point.x = std::max(point.x, visibleFrame->left());
    // Runs after the left clamp, so a panel wider than the frame overflows on the left.
    point.x = std::min(visibleFrame->right() - panelWidth, point.x);
    return point;
}

double popupWidth(const std::vector<double>& labelWidths, double triggerWidth) {
    double widest = 0;
    for (double width : labelWidths) {
        widest = std::max(widest, width);
    }
    // A widest label of 80.3 gives 81 + 62 = 143, used unless the trigger is wider.
    return std::max(std::ceil(widest) + labelAllowance, triggerWidth);
}

std::vector<Row> optionRows(const std::vector<std::string>& labels,
                            std::optional<std::size_t> selection,
                            const std::vector<bool>& enabled) {
    std::vector<Row> rows;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        Row row;
        row.label = labels[i];
        // An empty selection equals no index, so no row is marked.
        row.isSelected = selection == i;
        row.isEnabled = i < enabled.size() && enabled[i];
        if (!row.isEnabled) {
            row.hint = Bundle::localizedString("Available after the scan finishes");
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace vorlo::DropdownLayout
