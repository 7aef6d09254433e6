#include "core/LastScan/SavedDevTool.hpp"

#include <nlohmann/json.hpp>

namespace vorlo {

using namespace LastScanCoding;

void to_json(nlohmann::json& json, const SavedDevTool& tool) {
    json = nlohmann::json::object();
    json["definitionKey"] = tool.definitionKey;
    json["toolName"] = tool.toolName;
    json["paths"] = urls(tool.paths);
    json["standardizedPaths"] = tool.standardizedPaths;
    json["sizeBytes"] = tool.sizeBytes;
    json["pathSizeBytesByPath"] = tool.pathSizeBytesByPath;
    json["lastModified"] = tool.lastModified;
    json["isDetected"] = tool.isDetected;
    json["safety"] = tool.safety;
    json["reinstallSafety"] = tool.reinstallSafety;
}

void from_json(const nlohmann::json& json, SavedDevTool& tool) {
    tool.definitionKey = requiredString(json, "definitionKey");
    tool.toolName = requiredString(json, "toolName");
    tool.paths = requiredURLs(json, "paths");
    tool.standardizedPaths = requiredStrings(json, "standardizedPaths");
    tool.sizeBytes = requiredInt(json, "sizeBytes");
    tool.pathSizeBytesByPath = requiredSizes(json, "pathSizeBytesByPath");
    tool.lastModified = requiredDate(json, "lastModified");
    tool.isDetected = requiredBool(json, "isDetected");
    tool.safety = json.at("safety").get<SavedSafety>();
    tool.reinstallSafety = requiredString(json, "reinstallSafety");
}

}  // namespace vorlo
