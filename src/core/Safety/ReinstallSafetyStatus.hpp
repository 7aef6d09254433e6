#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace vorlo {

// Whether what a row holds can be reinstalled. Raw value = case name.
enum class ReinstallSafetyStatus { reinstallable, missingLockfile, notApplicable };

std::string_view rawValue(ReinstallSafetyStatus status);
std::optional<ReinstallSafetyStatus> reinstallSafetyStatusFromRawValue(std::string_view raw);
// Coded as the raw string; decoding any other string throws nlohmann::json::exception.
void to_json(nlohmann::json& json, ReinstallSafetyStatus status);
void from_json(const nlohmann::json& json, ReinstallSafetyStatus& status);

// How much a status warns, for keeping the most severe of several: not
// applicable, then reinstallable, then a missing lockfile.
int severityRank(ReinstallSafetyStatus status);

}  // namespace vorlo
