#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/Safety/SafetyInfo.hpp"

namespace vorlo {

// A row's safety verdict as the last-scan file keeps it.
struct SavedSafety {
    SafetyLevel level = SafetyLevel::unknown;
    std::string headline;
    std::string explanation;
    std::string recoverySteps;
    std::optional<std::string> reinstallCommand;

    SavedSafety() = default;
    explicit SavedSafety(const SafetyInfo& info);
    SafetyInfo info() const;

    friend bool operator==(const SavedSafety&, const SavedSafety&) = default;
};

// A `level` other than its three raw values throws, as does any missing member.
void to_json(nlohmann::json& json, const SavedSafety& safety);
void from_json(const nlohmann::json& json, SavedSafety& safety);

}  // namespace vorlo
