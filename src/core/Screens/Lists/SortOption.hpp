#pragma once

#include <array>
#include <chrono>
#include <cstdint>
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

// The key one row is ordered by under a sort option, computed once per row.
struct SortKey {
    std::int64_t size = 0;
    std::chrono::system_clock::time_point date;
    // Lower-cased and composed, so names that differ only in case are equal.
    std::string name;
};

// Only the field the option compares is filled in.
SortKey makeSortKey(SortOption option, std::int64_t size,
                    std::chrono::system_clock::time_point date, std::string_view name);
// The same, for a row that keeps its name made sortable already
// (`TextFolding::sortableName`), so sorting by name folds nothing.
SortKey makeSortKeyFromSortableName(SortOption option, std::int64_t size,
                                    std::chrono::system_clock::time_point date,
                                    const std::string& sortableName);
// Strict: equal keys never go before one another, so a stable sort keeps them
// in the order they were handed over.
bool sortsBefore(const SortKey& a, const SortKey& b, SortOption option);

}  // namespace vorlo
