#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/AppleIntelligence/AppleIntelligenceSetReading.hpp"

namespace vorlo {

// One reading of every catalogue set, in catalogue order.
struct AppleIntelligenceReading {
    std::vector<AppleIntelligenceSetReading> sets;
    std::chrono::system_clock::time_point readAt;

    // The sets on disk, in order.
    std::vector<AppleIntelligenceSetReading> present() const;
    // The present sets' sizes added up (0 with none present); nothing as soon
    // as one of them has no size.
    std::optional<std::int64_t> latestBytes() const;
    bool isAnythingPresent() const;

    friend bool operator==(const AppleIntelligenceReading&,
                           const AppleIntelligenceReading&) = default;
};

}  // namespace vorlo
