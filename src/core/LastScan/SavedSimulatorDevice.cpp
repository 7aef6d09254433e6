#include "core/LastScan/SavedSimulatorDevice.hpp"

#include <nlohmann/json.hpp>

#include "core/Utilities/StrictJSON.hpp"

namespace vorlo {

using namespace LastScanCoding;

void to_json(nlohmann::json& json, const SavedSimulatorDevice& device) {
    json = nlohmann::json::object();
    json["id"] = device.id.uuidString();
    json["deviceName"] = device.deviceName;
    json["runtimeVersion"] = device.runtimeVersion;
    json["isAvailable"] = device.isAvailable;
    putOptional(json, "lastBootedAt", device.lastBootedAt);
    putOptional(json, "sizeOnDisk", device.sizeOnDisk);
    json["folderURL"] = url(device.folderURL);
    json["safety"] = device.safety;
}

void from_json(const nlohmann::json& json, SavedSimulatorDevice& device) {
    device.id = StrictJSON::parsedText(StrictJSON::requiredMember(json, "id"), "UUID",
                                       [](const std::string& t) { return UUID::fromString(t); });
    device.deviceName = requiredString(json, "deviceName");
    device.runtimeVersion = requiredString(json, "runtimeVersion");
    device.isAvailable = requiredBool(json, "isAvailable");
    device.lastBootedAt = optionalDate(json, "lastBootedAt");
    device.sizeOnDisk = optionalInt(json, "sizeOnDisk");
    device.folderURL = requiredURL(json, "folderURL");
    device.safety = json.at("safety").get<SavedSafety>();
}

}  // namespace vorlo
