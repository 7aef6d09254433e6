#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/Utilities/OnboardingSizeComparison.hpp"

namespace vorlo::SizeComparisonCatalog {

// A thing counted: `one` is the whole phrase for a single item, `many` the
// plural noun phrase that follows a count ("3 more screenshots").
struct Counted {
    std::string one;
    std::string many;
};

// A thing that fits several times: `one` for a single fit, `name` followed by
// ", twice over" or ", <n> times over".
struct TimesOver {
    std::string one;
    std::string name;
};

using Phrasing = std::variant<Counted, TimesOver>;

struct Anchor {
    std::int64_t bytes = 0;
    std::string symbol;
    Phrasing phrasing;
};

// The reference sizes, smallest first; the order breaks ties.
const std::vector<Anchor>& anchors();

// An everyday comparison for a number of freed bytes, or nothing below 5 MiB
// or when no reference size fits. The same byte count always gives the same
// item.
std::optional<OnboardingSizeComparisonItem> item(std::int64_t bytes);

// The phrase for `multiplier` times the anchor's size ("Photoshop, 4 times over").
std::string displayLabel(const Anchor& anchor, double multiplier);

// An integer as decimal text with thousands grouped ("1,234").
std::string formatCount(std::int64_t count);

// A fixed pick among `count` candidates for a byte count (golden-ratio hash).
std::size_t stableIndex(std::int64_t bytes, std::size_t count);

}  // namespace vorlo::SizeComparisonCatalog
