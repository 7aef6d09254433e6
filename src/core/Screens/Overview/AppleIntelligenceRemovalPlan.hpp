#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/AppleIntelligence/AppleIntelligenceAccount.hpp"
#include "core/AppleIntelligence/AppleIntelligenceReading.hpp"
#include "platform/UUID/UUID.hpp"

namespace vorlo {

// The removal under confirmation, taken from the model store when "Remove" is
// pressed; later changes of the store do not reach it.
struct AppleIntelligenceRemovalPlan {
    UUID id;
    // The system's size of the sets on disk; nothing when it does not say.
    std::optional<std::int64_t> bytes;
    // The sets present when the plan was made, in the reading's order.
    std::vector<AppleIntelligenceModelSet> sets;
    std::vector<AppleIntelligenceAccount> otherAccounts;
    std::optional<AppleIntelligenceReading> reading;
};

}  // namespace vorlo
