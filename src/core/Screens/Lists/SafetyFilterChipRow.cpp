/*
 * Builds the chips shown above a result list from the chosen filter and a map of row counts. It
 * walks allSafetyFilters rather than the map, so a filter without an entry still gets its chip and
 * the order does not depend on the counts.
 */
#include "core/Screens/Lists/SafetyFilterChipRow.hpp"

#include "core/Screens/Shell/PlatformWords.hpp"
#include "core/Utilities/CountedText.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

std::vector<SafetyFilterChipRow::Chip> SafetyFilterChipRow::chips(
    SafetyFilter selected, const std::map<SafetyFilter, int>& chipCounts) {
    std::vector<Chip> chips;
    for (SafetyFilter filter : allSafetyFilters) {
        const auto found = chipCounts.find(filter);
        const int count = found == chipCounts.end() ? 0 : found->second;
        const bool isSelected = filter == selected;
        Chip chip;
        chip.filter = filter;
        chip.chip = FilterChip{FilterChipStyle::tab,
                               displayName(filter),
                               isSelected,
                               chipTier(filter),
                               chipSymbolName(filter, isSelected),
                               count};
        // A count of 0 gives 0.45, but 1.0 if that filter is the chosen one; a count of 3 gives
        // 1.0 either way.
        chip.opacity = count == 0 && !isSelected ? 0.45 : 1.0;
        // The count goes in twice: as a number for countedText and as text for the placeholder in
        // the plural form.
        chip.accessibilityLabel = countedText(count, "%@, 1 item", "%@, %lld items",
                                              {displayName(filter), std::to_string(count)});
        chip.tooltip = PlatformWords::onThisDesktop(tooltipHint(filter));
        chip.shortcutDigit = shortcutDigit(filter);
        chips.push_back(std::move(chip));
    }
    return chips;
}

}  // namespace vorlo
