#pragma once

#include <optional>
#include <string>

#include "core/LastScan/LastScanCoding.hpp"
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
    SafetyInfo info() const&;
    // The same, its texts moved out.
    SafetyInfo info() &&;

    friend bool operator==(const SavedSafety&, const SavedSafety&) = default;
};

// A `level` other than its three raw values throws, as does any missing member.
void writeJSON(JSONWriter& writer, const SavedSafety& safety);
// Throws JSONTape::Error when `value` is no such row.
void readJSON(const JSONTape::Value& value, SavedSafety& safety);

}  // namespace vorlo
