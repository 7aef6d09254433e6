/*
 * Copies a safety verdict between SafetyInfo and its saved form, and the saved form to and from
 * JSON. The level travels as its raw-value text and is checked on reading; the other members are
 * plain texts.
 */
#include "core/LastScan/SavedSafety.hpp"

#include <utility>

namespace vorlo {

using namespace LastScanCoding;

SavedSafety::SavedSafety(const SafetyInfo& info)
    : level(info.level),
      headline(info.headline),
      explanation(info.explanation),
      recoverySteps(info.recoverySteps),
      reinstallCommand(info.reinstallCommand) {}

SafetyInfo SavedSafety::info() const& {
    return SafetyInfo{level, headline, explanation, recoverySteps, reinstallCommand};
}

// Chosen for an rvalue, as in std::move(saved).info(). The texts are moved rather than copied, so
// the saved object's strings should not be read afterwards.
SafetyInfo SavedSafety::info() && {
    return SafetyInfo{level, std::move(headline), std::move(explanation), std::move(recoverySteps),
                      std::move(reinstallCommand)};
}

void writeJSON(JSONWriter& writer, const SavedSafety& safety) {
    writer.beginObject();
    writer.key("level");
    writer.string(rawValue(safety.level));
    put(writer, "headline", safety.headline);
    put(writer, "explanation", safety.explanation);
    put(writer, "recoverySteps", safety.recoverySteps);
    putOptional(writer, "reinstallCommand", safety.reinstallCommand);
    writer.endObject();
}

// The level is checked before anything is assigned, so an unrecognised one throws with the object
// untouched. A missing text further down throws after level has been replaced.
void readJSON(const JSONTape::Value& value, SavedSafety& safety) {
    std::optional<SafetyLevel> level = safetyLevelFromRawValue(requiredString(value, "level"));
    if (!level) {
        throw JSONTape::Error("unknown safety level");
    }
    safety.level = *level;
    safety.headline = requiredString(value, "headline");
    safety.explanation = requiredString(value, "explanation");
    safety.recoverySteps = requiredString(value, "recoverySteps");
    safety.reinstallCommand = optionalString(value, "reinstallCommand");
}

}  // namespace vorlo
