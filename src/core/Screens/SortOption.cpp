/*
 * Maps each sort order to a fixed raw string and to two localised names, and maps raw strings
 * back. sortOptionFromRawValue has no table of its own: it compares the input with rawValue for
 * the entries of allSortOptions, so both directions agree. The raw strings are not localised,
 * which keeps a stored choice readable after a language change.
 */
#include "core/Screens/SortOption.hpp"

#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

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
    // Reached only for a value outside the enumerators, such as one made by a cast.
    return "sizeDesc";
}

std::optional<SortOption> sortOptionFromRawValue(std::string_view raw) {
    // A new option must also be added to allSortOptions, or its raw value will not be recognised
    // here.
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

}  // namespace vorlo
