#pragma once

#include <string>
#include <vector>

namespace vorlo::LocalizedList {

// The items as one phrase of the current language: "A", "A and B",
// "A, B, and C"; empty for no items.
std::string joined(const std::vector<std::string>& items);

}  // namespace vorlo::LocalizedList
