#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/AppleIntelligence/AppleIntelligenceReading.hpp"

namespace vorlo {

// The "Models on disk" table: one line per catalogue set, then the total.
struct AppleIntelligenceBreakdown {
    struct Line {
        std::string label;
        std::string value;
        bool emphasized = false;
        friend bool operator==(const Line&, const Line&) = default;
    };

    std::optional<AppleIntelligenceReading> reading;

    std::string size(const AppleIntelligenceModelSet& set) const;
    std::string total() const;
    std::vector<Line> lines() const;
};

}  // namespace vorlo
