/*
 * Gives the safety levels their raw values, translated names, order and symbols, codes them as
 * JSON, and hashes whole verdicts. JSON and the hash both go through rawValue, so the raw strings
 * are the level's identity outside the enum.
 */
#include "core/Safety/SafetyInfo.hpp"

#include <nlohmann/json.hpp>

#include "core/Utilities/RawValue.hpp"
#include "core/Utilities/StrictJSON.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

std::string_view rawValue(SafetyLevel level) {
    switch (level) {
        case SafetyLevel::safe:
            return "safe";
        case SafetyLevel::medium:
            return "medium";
        case SafetyLevel::unknown:
            return "unknown";
    }
    return "unknown";
}

std::optional<SafetyLevel> safetyLevelFromRawValue(std::string_view raw) {
    return caseWithRawValue(allSafetyLevels, raw);
}

std::string displayName(SafetyLevel level) {
    switch (level) {
        case SafetyLevel::safe:
            return Bundle::localizedString("Safe to Clean");
        case SafetyLevel::medium:
            return Bundle::localizedString("Check First");
        case SafetyLevel::unknown:
            // Leaves the switch to share the last return with values outside the enum, so anything
            // unrecognised reads as the cautious name.
            break;
    }
    return Bundle::localizedString("Not Sure");
}

bool canSurfaceInScanResults(SafetyLevel level) {
    return level != SafetyLevel::unknown;
}

// Folding keeps the highest number: safe (0) with medium (1) gives medium, and adding unknown (2)
// gives unknown.
int sortOrder(SafetyLevel level) {
    switch (level) {
        case SafetyLevel::safe:
            return 0;
        case SafetyLevel::medium:
            return 1;
        case SafetyLevel::unknown:
            return 2;
    }
    return 2;
}

std::string symbolName(SafetyLevel level, bool filled) {
    std::string base;
    switch (level) {
        case SafetyLevel::safe:
            base = "checkmark.circle";
            break;
        case SafetyLevel::medium:
            base = "questionmark.circle";
            break;
        case SafetyLevel::unknown:
            base = "exclamationmark.circle";
            break;
    }
    return filled ? base + ".fill" : base;
}

void to_json(nlohmann::json& json, SafetyLevel level) {
    json = std::string(rawValue(level));
}

void from_json(const nlohmann::json& json, SafetyLevel& level) {
    // The assignment happens only once parsing returns, so a decode that throws leaves the target
    // as it was.
    level = StrictJSON::parsedText(json, "safety level", safetyLevelFromRawValue);
}

}  // namespace vorlo

namespace {

// Mixes one value into the running seed. The shifted seed takes part, so the order of the calls
// matters and equal texts in different fields do not cancel out.
void combine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace

// Covers the same five fields as the defaulted equality, so equal verdicts get equal hashes.
std::size_t std::hash<vorlo::SafetyInfo>::operator()(const vorlo::SafetyInfo& info) const noexcept {
    std::hash<std::string_view> text;
    std::size_t seed = 0;
    combine(seed, text(vorlo::rawValue(info.level)));
    combine(seed, text(info.headline));
    combine(seed, text(info.explanation));
    combine(seed, text(info.recoverySteps));
    // Whether a command exists is mixed in first, which keeps a missing command apart from an
    // empty one, as equality does.
    combine(seed, info.reinstallCommand ? 1 : 0);
    if (info.reinstallCommand) {
        combine(seed, text(*info.reinstallCommand));
    }
    return seed;
}
