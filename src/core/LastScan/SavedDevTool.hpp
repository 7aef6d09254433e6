#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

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

void to_json(nlohmann::json& json, const SavedDevTool& tool);
void from_json(const nlohmann::json& json, SavedDevTool& tool);

}  // namespace vorlo
