#pragma once

#include <string_view>

// Text order in which runs of ASCII digits compare by their numeric value, so
// "1.0.9" comes before "1.0.10" and "iOS 9.3" before "iOS 17.2".
namespace vorlo::NumericTextOrder {

// Negative, zero or positive as `a` sorts before, with or after `b`. Other
// characters compare by their byte value, or, with `ignoringCase`, by their
// ASCII lower-case form (the Finder's order of names). Equal numbers written
// with different leading zeros tie, and the rest decides.
int compare(std::string_view a, std::string_view b, bool ignoringCase = false);

inline bool less(std::string_view a, std::string_view b) {
    return compare(a, b) < 0;
}

}  // namespace vorlo::NumericTextOrder
