/*
 * Turns a chip's state into colour token names and a visible count. chipTier maps a filter to a
 * tier, and the tier picks the tokens of a highlighted chip; other chips get fixed tokens whatever
 * their tier. The returned views point at string literals, so they stay valid after the chip is
 * gone.
 */
#include "core/Screens/Lists/FilterChip.hpp"

namespace vorlo {

std::string_view selectedForeground(FilterChipTier tier) {
    switch (tier) {
        case FilterChipTier::neutral:
            return "textPrimary";
        case FilterChipTier::safe:
            return "statusSafeText";
        case FilterChipTier::checkFirst:
            return "statusCheckText";
    }
    // Reached only by a value that is none of the enumerators, which is then treated as neutral.
    return "textPrimary";
}

std::string_view selectedBackground(FilterChipTier tier) {
    switch (tier) {
        case FilterChipTier::neutral:
            return "surfaceRaised";
        case FilterChipTier::safe:
            return "statusSafeFill";
        case FilterChipTier::checkFirst:
            return "statusCheckFill";
    }
    return "surfaceRaised";
}

FilterChipTier chipTier(SafetyFilter filter) {
    switch (filter) {
        case SafetyFilter::all:
            return FilterChipTier::neutral;
        case SafetyFilter::safe:
            return FilterChipTier::safe;
        case SafetyFilter::checkFirst:
            return FilterChipTier::checkFirst;
    }
    return FilterChipTier::neutral;
}

std::string_view FilterChip::foregroundColor() const {
    return isHighlighted() ? selectedForeground(tier) : "textSecondary";
}

std::string_view FilterChip::countColor() const {
    return isHighlighted() ? selectedForeground(tier) : "textTertiary";
}

std::string_view FilterChip::backgroundColor() const {
    return isHighlighted() ? selectedBackground(tier) : "fillSecondary";
}

std::optional<int> FilterChip::shownCount() const {
    // A drop-down with a count of 5 still gives nothing, as does a tab without a count.
    return style == FilterChipStyle::tab ? count : std::nullopt;
}

}  // namespace vorlo
