#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vorlo {

// The orders a result list can be sorted in; stored by raw value per screen.
enum class SortOption { sizeDesc, sizeAsc, dateNewest, dateOldest, nameAZ };

inline constexpr std::array<SortOption, 5> allSortOptions = {
    SortOption::sizeDesc, SortOption::sizeAsc, SortOption::dateNewest, SortOption::dateOldest,
    SortOption::nameAZ};

// "sizeDesc", "sizeAsc", "dateNewest", "dateOldest", "nameAZ" (also the id).
std::string_view rawValue(SortOption option);
// Exactly one of the raw values (case-sensitive); nothing otherwise.
std::optional<SortOption> sortOptionFromRawValue(std::string_view raw);
// Localised: "Size (largest first)" and so on.
std::string displayName(SortOption option);
// Localised: "Largest", "Smallest", "Newest", "Oldest", "Name".
std::string shortDisplayName(SortOption option);

}  // namespace vorlo
