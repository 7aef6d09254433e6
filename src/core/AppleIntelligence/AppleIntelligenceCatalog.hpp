#pragma once

#include <string>
#include <vector>

#include "core/AppleIntelligence/AppleIntelligenceModelSet.hpp"

// The five model asset sets the app knows, and what stops working while the
// models are gone. Both are built once, on first use.
namespace vorlo::AppleIntelligenceCatalog {

const std::vector<AppleIntelligenceModelSet>& sets();
const std::vector<std::string>& consequences();

}  // namespace vorlo::AppleIntelligenceCatalog
