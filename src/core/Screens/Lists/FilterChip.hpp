#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/Safety/SafetyFilter.hpp"

namespace vorlo {

enum class FilterChipStyle { dropdown, tab };
// The colour family of a selected tab chip.
enum class FilterChipTier { neutral, safe, checkFirst };

// Palette token names (the keys of the app's colour table).
std::string_view selectedForeground(FilterChipTier tier);
std::string_view selectedBackground(FilterChipTier tier);
// all: neutral, safe: safe, checkFirst: checkFirst.
FilterChipTier chipTier(SafetyFilter filter);

// The capsule chip of the list screens: a segment of a filter row (`tab`) or
// the face of a drop-down (`dropdown`). It draws what it is given; the caller
// decides what a click does.
struct FilterChip {
    FilterChipStyle style = FilterChipStyle::tab;
    std::string label;
    bool isSelected = false;
    FilterChipTier tier = FilterChipTier::neutral;
    std::optional<std::string> leadingSystemImage;
    std::optional<int> count;

    // Only a selected tab chip is highlighted; a drop-down never is.
    bool isHighlighted() const { return style == FilterChipStyle::tab && isSelected; }
    std::string_view foregroundColor() const;
    std::string_view countColor() const;
    std::string_view backgroundColor() const;
    // The count a chip shows: tab chips only.
    std::optional<int> shownCount() const;
    bool showsChevron() const { return style == FilterChipStyle::dropdown; }
};

}  // namespace vorlo
