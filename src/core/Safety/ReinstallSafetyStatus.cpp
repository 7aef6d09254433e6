/*
 * Turns a reinstall status into its raw string and back, and ranks statuses by how much they warn.
 * JSON goes through the same two raw-value functions, so a status survives a round trip as long as
 * both know its name.
 */
#include "core/Safety/ReinstallSafetyStatus.hpp"

#include <string>

#include <nlohmann/json.hpp>

#include "core/Utilities/RawValue.hpp"
#include "core/Utilities/StrictJSON.hpp"

namespace vorlo {

std::string_view rawValue(ReinstallSafetyStatus status) {
    switch (status) {
        case ReinstallSafetyStatus::reinstallable:
            return "reinstallable";
        case ReinstallSafetyStatus::missingLockfile:
            return "missingLockfile";
        case ReinstallSafetyStatus::notApplicable:
            return "notApplicable";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "notApplicable";
}

// The cases are listed by hand, so a new enumerator must be added here as well, or its string will
// encode but not decode.
std::optional<ReinstallSafetyStatus> reinstallSafetyStatusFromRawValue(std::string_view raw) {
    return caseWithRawValue(
        {ReinstallSafetyStatus::reinstallable, ReinstallSafetyStatus::missingLockfile,
         ReinstallSafetyStatus::notApplicable},
        raw);
}

void to_json(nlohmann::json& json, ReinstallSafetyStatus status) {
    json = std::string(rawValue(status));
}

void from_json(const nlohmann::json& json, ReinstallSafetyStatus& status) {
    status =
        StrictJSON::parsedText(json, "reinstall safety status", reinstallSafetyStatusFromRawValue);
}

int severityRank(ReinstallSafetyStatus status) {
    switch (status) {
        case ReinstallSafetyStatus::notApplicable:
            return 0;
        case ReinstallSafetyStatus::reinstallable:
            return 1;
        case ReinstallSafetyStatus::missingLockfile:
            return 2;
    }
    return 0;
}

}  // namespace vorlo
