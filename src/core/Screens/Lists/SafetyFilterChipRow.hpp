#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/Safety/SafetyFilter.hpp"
#include "core/Screens/Lists/FilterChip.hpp"

namespace vorlo {

// The row of safety chips above a result list: one tab chip per filter, in
// declaration order, each with the number of rows it would show.
struct SafetyFilterChipRow {
    struct Chip {
        SafetyFilter filter = SafetyFilter::all;
        FilterChip chip;
        // Drawn dimmed (0.45) when it holds no rows and is not the chosen one;
        // it stays clickable.
        double opacity = 1.0;
        // "<name>, <count> items".
        std::string accessibilityLabel;
        std::string tooltip;
        char shortcutDigit = '1';
    };

    // A filter missing from `chipCounts` counts 0.
    static std::vector<Chip> chips(SafetyFilter selected,
                                   const std::map<SafetyFilter, int>& chipCounts);
};

}  // namespace vorlo
