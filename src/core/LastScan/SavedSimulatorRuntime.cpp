#include "core/LastScan/SavedSimulatorRuntime.hpp"

#include <nlohmann/json.hpp>

namespace vorlo {

using namespace LastScanCoding;

void to_json(nlohmann::json& json, const SavedSimulatorRuntime& runtime) {
    json = nlohmann::json::object();
    json["id"] = runtime.id;
    json["runtimeIdentifier"] = runtime.runtimeIdentifier;
    json["platformName"] = runtime.platformName;
    json["version"] = runtime.version;
    json["build"] = runtime.build;
    json["kind"] = runtime.kind;
    json["state"] = runtime.state;
    json["sizeBytes"] = runtime.sizeBytes;
    putOptional(json, "lastUsedAt", runtime.lastUsedAt);
    putOptional(json, "deviceCount", runtime.deviceCount);
    json["locationURL"] = url(runtime.locationURL);
    json["safety"] = runtime.safety;
}

void from_json(const nlohmann::json& json, SavedSimulatorRuntime& runtime) {
    runtime.id = requiredString(json, "id");
    runtime.runtimeIdentifier = requiredString(json, "runtimeIdentifier");
    runtime.platformName = requiredString(json, "platformName");
    runtime.version = requiredString(json, "version");
    runtime.build = requiredString(json, "build");
    runtime.kind = requiredString(json, "kind");
    runtime.state = requiredString(json, "state");
    runtime.sizeBytes = requiredInt(json, "sizeBytes");
    runtime.lastUsedAt = optionalDate(json, "lastUsedAt");
    runtime.deviceCount = optionalInt(json, "deviceCount");
    runtime.locationURL = requiredURL(json, "locationURL");
    runtime.safety = json.at("safety").get<SavedSafety>();
}

}  // namespace vorlo
