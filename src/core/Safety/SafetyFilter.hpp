#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/Safety/SafetyInfo.hpp"

namespace vorlo {

// The safety filter a result list shows.
enum class SafetyFilter { all, safe, checkFirst };

// In declaration order, which is also the order of the chips and shortcuts.
inline constexpr std::array<SafetyFilter, 3> allSafetyFilters = {
    SafetyFilter::all, SafetyFilter::safe, SafetyFilter::checkFirst};

// "all", "safe", "checkFirst" (also the filter's id).
std::string_view rawValue(SafetyFilter filter);
// Exactly one of the raw values (case-sensitive); nothing otherwise.
std::optional<SafetyFilter> safetyFilterFromRawValue(std::string_view raw);

// Localised: "All", "Safe to Clean", "Check First".
std::string displayName(SafetyFilter filter);
// Localised: "Show all items (⌥⌘1)" and so on.
std::string tooltipHint(SafetyFilter filter);
// The key of the filter's Option-Command shortcut: '1', '2', '3'.
char shortcutDigit(SafetyFilter filter);
std::string chipSymbolName(SafetyFilter filter, bool isSelected);

// Whether a row with this verdict is shown under the filter. A "Not Sure" row
// is never shown, not even under `all`.
bool matches(SafetyFilter filter, const SafetyInfo& info);

}  // namespace vorlo
