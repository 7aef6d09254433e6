#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorlo {

// One everyday comparison for a cleaned size: a system symbol and its phrase.
struct OnboardingSizeComparisonItem {
    std::string symbol;
    std::string displayLabel;

    std::string id() const { return symbol + displayLabel; }
    bool operator==(const OnboardingSizeComparisonItem&) const = default;
};

namespace OnboardingSizeComparison {

// The comparison for `bytes` as a one-element list, or nothing when the size
// has none.
std::optional<std::vector<OnboardingSizeComparisonItem>> items(std::int64_t bytes);

}  // namespace OnboardingSizeComparison

}  // namespace vorlo
