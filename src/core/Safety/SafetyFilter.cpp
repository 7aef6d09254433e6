/*
 * Holds what a list's safety filter needs: its raw value, its translated texts, its shortcut
 * digit, its chip symbol and the test that decides which rows it shows. Check First corresponds to
 * the medium level, both in the symbol and in the row test.
 */
#include "core/Safety/SafetyFilter.hpp"

#include "core/Utilities/RawValue.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

std::string_view rawValue(SafetyFilter filter) {
    switch (filter) {
        case SafetyFilter::all:
            return "all";
        case SafetyFilter::safe:
            return "safe";
        case SafetyFilter::checkFirst:
            return "checkFirst";
    }
    return "all";
}

std::optional<SafetyFilter> safetyFilterFromRawValue(std::string_view raw) {
    // Searches the shared array, so a filter missing from allSafetyFilters would not be found by
    // its raw value.
    return caseWithRawValue(allSafetyFilters, raw);
}

std::string displayName(SafetyFilter filter) {
    switch (filter) {
        case SafetyFilter::all:
            return Bundle::localizedString("All");
        case SafetyFilter::safe:
            return Bundle::localizedString("Safe to Clean");
        case SafetyFilter::checkFirst:
            return Bundle::localizedString("Check First");
    }
    return {};
}

std::string tooltipHint(SafetyFilter filter) {
    switch (filter) {
        case SafetyFilter::all:
            return Bundle::localizedString("Show all items (⌥⌘1)");
        case SafetyFilter::safe:
            return Bundle::localizedString("Show safe items (⌥⌘2)");
        case SafetyFilter::checkFirst:
            return Bundle::localizedString("Show check-first items (⌥⌘3)");
    }
    return {};
}

// The digits must stay in step with the shortcuts spelled out in tooltipHint, whose texts are
// fixed strings.
char shortcutDigit(SafetyFilter filter) {
    switch (filter) {
        case SafetyFilter::all:
            return '1';
        case SafetyFilter::safe:
            return '2';
        case SafetyFilter::checkFirst:
            return '3';
    }
    return '1';
}

std::string chipSymbolName(SafetyFilter filter, bool isSelected) {
    switch (filter) {
        case SafetyFilter::all:
            return isSelected ? "square.grid.2x2.fill" : "square.grid.2x2";
        case SafetyFilter::safe:
            // Borrows the level's own symbol, so a chip and the rows it stands for show the same
            // shape; a selected chip takes the filled form.
            return symbolName(SafetyLevel::safe, isSelected);
        case SafetyFilter::checkFirst:
            return symbolName(SafetyLevel::medium, isSelected);
    }
    return {};
}

bool matches(SafetyFilter filter, const SafetyInfo& info) {
    switch (filter) {
        case SafetyFilter::all:
            // Not the same as accepting everything: an unknown verdict fails here and in both
            // cases below, so it matches no filter.
            return info.level != SafetyLevel::unknown;
        case SafetyFilter::safe:
            return info.level == SafetyLevel::safe;
        case SafetyFilter::checkFirst:
            return info.level == SafetyLevel::medium;
    }
    return false;
}

}  // namespace vorlo
