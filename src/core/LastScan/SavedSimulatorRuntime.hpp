#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/LastScan/LastScanCoding.hpp"
#include "core/LastScan/SavedSafety.hpp"

namespace vorlo {

// A simulator runtime image as the last-scan file keeps it.
struct SavedSimulatorRuntime {
    std::string id;
    std::string runtimeIdentifier;
    std::string platformName;
    std::string version;
    std::string build;
    std::string kind;
    std::string state;
    std::int64_t sizeBytes = 0;
    std::optional<LastScanCoding::Date> lastUsedAt;
    std::optional<std::int64_t> deviceCount;
    std::string locationURL;
    SavedSafety safety;

    friend bool operator==(const SavedSimulatorRuntime&, const SavedSimulatorRuntime&) = default;
};

void writeJSON(JSONWriter& writer, const SavedSimulatorRuntime& runtime);
// Throws JSONTape::Error when `value` is no such row.
void readJSON(const JSONTape::Value& value, SavedSimulatorRuntime& runtime);

}  // namespace vorlo
