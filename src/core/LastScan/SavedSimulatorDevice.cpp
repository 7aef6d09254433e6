/*
 * Turns a simulator device row into one JSON object and back under shared key strings. The id
 * crosses as UUID text, and the verdict goes through SavedSafety's overloads.
 */
#include "core/LastScan/SavedSimulatorDevice.hpp"

namespace vorlo {

using namespace LastScanCoding;

void writeJSON(JSONWriter& writer, const SavedSimulatorDevice& device) {
    writer.beginObject();
    put(writer, "id", device.id.uuidString());
    put(writer, "deviceName", device.deviceName);
    put(writer, "runtimeVersion", device.runtimeVersion);
    put(writer, "isAvailable", device.isAvailable);
    // The boot date and the disk size are optionals, so a device without either stays distinct
    // from one with a zero value.
    putOptionalDate(writer, "lastBootedAt", device.lastBootedAt);
    putOptional(writer, "sizeOnDisk", device.sizeOnDisk);
    putURL(writer, "folderURL", device.folderURL);
    writer.key("safety");
    writeJSON(writer, device.safety);
    writer.endObject();
}

// The id is parsed first: text that is no UUID throws before any member of the device changes.
// Later failures leave the members read so far replaced.
void readJSON(const JSONTape::Value& value, SavedSimulatorDevice& device) {
    std::optional<UUID> id = UUID::fromString(requiredString(value, "id"));
    if (!id) {
        throw JSONTape::Error("not a UUID");
    }
    device.id = *id;
    device.deviceName = requiredString(value, "deviceName");
    device.runtimeVersion = requiredString(value, "runtimeVersion");
    device.isAvailable = requiredBool(value, "isAvailable");
    device.lastBootedAt = optionalDate(value, "lastBootedAt");
    device.sizeOnDisk = optionalInt(value, "sizeOnDisk");
    device.folderURL = requiredURL(value, "folderURL");
    readJSON(requiredMember(value, "safety"), device.safety);
}

}  // namespace vorlo
