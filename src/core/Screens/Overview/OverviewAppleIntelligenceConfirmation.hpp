#pragma once

#include <string>
#include <vector>

#include "core/Screens/Overview/AppleIntelligenceRemovalPlan.hpp"

namespace vorlo {

// The confirmation before the model sets are removed: what the system says
// they take, what stops working, who else shares them, and how the removal
// works. It changes nothing itself; its host runs "Cancel" and "Remove Models".
struct OverviewAppleIntelligenceConfirmation {
    AppleIntelligenceRemovalPlan plan;

    static std::string title();
    std::string sizeLine() const;
    static std::string consequencesHeading();
    // "• " and each consequence.
    static std::vector<std::string> consequenceLines();
    // Empty when no other account shares the models.
    std::string accountsLine() const;
    static std::string permanenceText();
    static std::string profileText();
};

}  // namespace vorlo
