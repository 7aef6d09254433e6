#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/LastScan/LastScanCoding.hpp"
#include "core/LastScan/SavedSafety.hpp"

namespace vorlo {

// A developer-tool row as the last-scan file keeps it.
struct SavedDevTool {
    std::string definitionKey;
    std::string toolName;
    std::vector<std::string> paths;
    std::vector<std::string> standardizedPaths;
    std::int64_t sizeBytes = 0;
    std::map<std::string, std::int64_t> pathSizeBytesByPath;
    LastScanCoding::Date lastModified = 0;
    bool isDetected = false;
    SavedSafety safety;
    std::string reinstallSafety;

    friend bool operator==(const SavedDevTool&, const SavedDevTool&) = default;
};

void writeJSON(JSONWriter& writer, const SavedDevTool& tool);
// Throws JSONTape::Error when `value` is no such row.
void readJSON(const JSONTape::Value& value, SavedDevTool& tool);

}  // namespace vorlo
