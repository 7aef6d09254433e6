/*
 * Maps sort options to stored text and localised names, and orders rows by them. A caller builds
 * one key per row with an option, then compares the keys with sortsBefore under that same option.
 * Each key holds only the field its option needs, so keys must be rebuilt when the option changes.
 */
#include "core/Screens/Lists/SortOption.hpp"

#include "core/Utilities/TextFolding.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

// These strings are what user defaults hold, so changing one makes saved choices unreadable and
// drops them to the default sort.
std::string_view rawValue(SortOption option) {
    switch (option) {
        case SortOption::sizeDesc:
            return "sizeDesc";
        case SortOption::sizeAsc:
            return "sizeAsc";
        case SortOption::dateNewest:
            return "dateNewest";
        case SortOption::dateOldest:
            return "dateOldest";
        case SortOption::nameAZ:
            return "nameAZ";
    }
    return "sizeDesc";
}

std::optional<SortOption> sortOptionFromRawValue(std::string_view raw) {
    // Inverts rawValue by trying each listed option, so a new option must be added to
    // allSortOptions as well or its stored text is not recognised.
    for (SortOption option : allSortOptions) {
        if (rawValue(option) == raw) {
            return option;
        }
    }
    return std::nullopt;
}

std::string displayName(SortOption option) {
    switch (option) {
        case SortOption::sizeDesc:
            return Bundle::localizedString("Size (largest first)");
        case SortOption::sizeAsc:
            return Bundle::localizedString("Size (smallest first)");
        case SortOption::dateNewest:
            return Bundle::localizedString("Date modified (newest first)");
        case SortOption::dateOldest:
            return Bundle::localizedString("Date modified (oldest first)");
        case SortOption::nameAZ:
            return Bundle::localizedString("Name (A to Z)");
    }
    return {};
}

std::string shortDisplayName(SortOption option) {
    switch (option) {
        case SortOption::sizeDesc:
            return Bundle::localizedString("Largest");
        case SortOption::sizeAsc:
            return Bundle::localizedString("Smallest");
        case SortOption::dateNewest:
            return Bundle::localizedString("Newest");
        case SortOption::dateOldest:
            return Bundle::localizedString("Oldest");
        case SortOption::nameAZ:
            return Bundle::localizedString("Name");
    }
    return {};
}

SortKey makeSortKey(SortOption option, std::int64_t size,
                    std::chrono::system_clock::time_point date, std::string_view name) {
    return makeSortKeyFromSortableName(
        option, size, date,
        option == SortOption::nameAZ ? TextFolding::sortableName(name) : std::string());
}

SortKey makeSortKeyFromSortableName(SortOption option, std::int64_t size,
                                    std::chrono::system_clock::time_point date,
                                    const std::string& sortableName) {
    // Fields left at their defaults are equal in every key. Comparing keys built for sizeDesc
    // under nameAZ would therefore find all rows equal.
    SortKey key;
    switch (option) {
        case SortOption::sizeDesc:
        case SortOption::sizeAsc:
            key.size = size;
            break;
        case SortOption::dateNewest:
        case SortOption::dateOldest:
            key.date = date;
            break;
        case SortOption::nameAZ:
            key.name = sortableName;
            break;
    }
    return key;
}

// Uses strict comparisons, as std::sort and std::stable_sort require. Under sizeDesc, 30 goes
// before 20, while for 30 and 30 both directions give false.
bool sortsBefore(const SortKey& a, const SortKey& b, SortOption option) {
    switch (option) {
        case SortOption::sizeDesc:
            return a.size > b.size;
        case SortOption::sizeAsc:
            return a.size < b.size;
        case SortOption::dateNewest:
            return a.date > b.date;
        case SortOption::dateOldest:
            return a.date < b.date;
        case SortOption::nameAZ:
            // The names are composed already; their UTF-8 byte order is
            // code-point order, so no comparison composes them again.
            return a.name < b.name;
    }
    // For a value outside the enumerators no key precedes another, so a stable sort leaves the
    // rows as they were.
    return false;
}

}  // namespace vorlo
