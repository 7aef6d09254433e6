#include "core/Safety/ReinstallSafetyStatus.hpp"

#include <string>

#include <nlohmann/json.hpp>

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
    return "notApplicable";
}

std::optional<ReinstallSafetyStatus> reinstallSafetyStatusFromRawValue(std::string_view raw) {
    for (auto status :
         {ReinstallSafetyStatus::reinstallable, ReinstallSafetyStatus::missingLockfile,
          ReinstallSafetyStatus::notApplicable}) {
        if (rawValue(status) == raw) {
            return status;
        }
    }
    return std::nullopt;
}

void to_json(nlohmann::json& json, ReinstallSafetyStatus status) {
    json = std::string(rawValue(status));
}

void from_json(const nlohmann::json& json, ReinstallSafetyStatus& status) {
    if (!json.is_string()) {
        throw nlohmann::json::type_error::create(302, "a reinstall safety status must be a string",
                                                 &json);
    }
    auto parsed = reinstallSafetyStatusFromRawValue(json.get_ref<const std::string&>());
    if (!parsed) {
        throw nlohmann::json::other_error::create(
            501, "unknown reinstall safety status \"" + json.get<std::string>() + "\"", &json);
    }
    status = *parsed;
}

}  // namespace vorlo
