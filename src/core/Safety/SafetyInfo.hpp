#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace vorlo {

// The three-step safety scale every finding carries.
enum class SafetyLevel { safe, medium, unknown };

// In declaration order.
inline constexpr std::array<SafetyLevel, 3> allSafetyLevels = {
    SafetyLevel::safe, SafetyLevel::medium, SafetyLevel::unknown};

// "safe", "medium", "unknown".
std::string_view rawValue(SafetyLevel level);
// Exactly one of the three raw values (case-sensitive); nothing otherwise.
std::optional<SafetyLevel> safetyLevelFromRawValue(std::string_view raw);

// The user-facing name, translated: "Safe to Clean", "Check First", "Not Sure".
std::string displayName(SafetyLevel level);
// False only for `unknown`: such rows are never listed.
bool canSurfaceInScanResults(SafetyLevel level);
// Rises from safe to medium to unknown. When several levels fold into one, the
// folded level is the one with the highest order (the most cautious).
int sortOrder(SafetyLevel level);
// The symbol shown for a level, outlined or filled.
std::string symbolName(SafetyLevel level, bool filled);

// Coded as its raw value (one JSON string). Decoding any other value throws
// nlohmann::json::exception, so a container holding it fails to decode.
void to_json(nlohmann::json& json, SafetyLevel level);
void from_json(const nlohmann::json& json, SafetyLevel& level);

// The safety verdict of one finding with the texts that explain it.
struct SafetyInfo {
    SafetyLevel level = SafetyLevel::unknown;
    std::string headline;
    std::string explanation;
    std::string recoverySteps;
    std::optional<std::string> reinstallCommand;

    friend bool operator==(const SafetyInfo&, const SafetyInfo&) = default;
};

}  // namespace vorlo

template <>
struct std::hash<vorlo::SafetyLevel> {
    std::size_t operator()(vorlo::SafetyLevel level) const noexcept {
        return std::hash<std::string_view>{}(vorlo::rawValue(level));
    }
};

template <>
struct std::hash<vorlo::SafetyInfo> {
    std::size_t operator()(const vorlo::SafetyInfo& info) const noexcept;
};
