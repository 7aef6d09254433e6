#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Apps/InstalledApp.hpp"

namespace vorlo {

// The orders of the installed apps, in the order the sort menu lists them.
enum class AppSortOption { largest, smallest, nameAZ, recentlyUsed };

inline constexpr std::array<AppSortOption, 4> allAppSortOptions = {
    AppSortOption::largest, AppSortOption::smallest, AppSortOption::nameAZ,
    AppSortOption::recentlyUsed};

// "largest", "smallest", "nameAZ", "recentlyUsed" (also the id).
std::string_view rawValue(AppSortOption option);
std::optional<AppSortOption> appSortOptionFromRawValue(std::string_view raw);
// "Size (largest first)", "Size (smallest first)", "Name (A to Z)", "Recently used".
std::string displayName(AppSortOption option);
// "Largest", "Smallest", "Name", "Used".
std::string shortDisplayName(AppSortOption option);
// The size orders wait for every app's removable total.
bool needsFullMeasurement(AppSortOption option);

// Whether `a` goes before `b` by name (case-insensitive); strict.
bool appNameSortsBefore(std::string_view a, std::string_view b);
// Newer use first; a dated app before an undated one; else by name. Strict.
bool usedMoreRecently(const std::optional<std::chrono::system_clock::time_point>& a,
                      const std::optional<std::chrono::system_clock::time_point>& b,
                      std::string_view aName, std::string_view bName);

// "Not opened" or "Opened today" (the relative day, lower-cased first letter)
// under "Recently used"; nothing under the other orders.
std::optional<std::string> activityLabel(AppSortOption option, const InstalledApp& app,
                                         std::chrono::system_clock::time_point now);
// The apps in the option's own order (bundle sizes for the size orders); stable.
std::vector<InstalledApp> sorted(AppSortOption option, std::vector<InstalledApp> apps);

}  // namespace vorlo
