#include "core/LastScan/SavedSafety.hpp"

#include <nlohmann/json.hpp>

#include "core/LastScan/LastScanCoding.hpp"
#include "core/Utilities/StrictJSON.hpp"

namespace vorlo {

using namespace LastScanCoding;

SavedSafety::SavedSafety(const SafetyInfo& info)
    : level(info.level),
      headline(info.headline),
      explanation(info.explanation),
      recoverySteps(info.recoverySteps),
      reinstallCommand(info.reinstallCommand) {}

SafetyInfo SavedSafety::info() const {
    return SafetyInfo{level, headline, explanation, recoverySteps, reinstallCommand};
}

void to_json(nlohmann::json& json, const SavedSafety& safety) {
    json = nlohmann::json::object();
    json["level"] = rawValue(safety.level);
    json["headline"] = safety.headline;
    json["explanation"] = safety.explanation;
    json["recoverySteps"] = safety.recoverySteps;
    putOptional(json, "reinstallCommand", safety.reinstallCommand);
}

void from_json(const nlohmann::json& json, SavedSafety& safety) {
    safety.level =
        StrictJSON::parsedText(StrictJSON::requiredMember(json, "level"), "safety level",
                               [](const std::string& t) { return safetyLevelFromRawValue(t); });
    safety.headline = requiredString(json, "headline");
    safety.explanation = requiredString(json, "explanation");
    safety.recoverySteps = requiredString(json, "recoverySteps");
    safety.reinstallCommand = optionalString(json, "reinstallCommand");
}

}  // namespace vorlo
