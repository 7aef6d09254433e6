/*
 * Turns a simulator runtime row into one JSON object and back under shared key strings, with the
 * verdict handled by SavedSafety's overloads.
 */
#include "core/LastScan/SavedSimulatorRuntime.hpp"

namespace vorlo {

using namespace LastScanCoding;

void writeJSON(JSONWriter& writer, const SavedSimulatorRuntime& runtime) {
    writer.beginObject();
    // Unlike a simulator device's id, this one is plain text and is read back without a UUID
    // check.
    put(writer, "id", runtime.id);
    put(writer, "runtimeIdentifier", runtime.runtimeIdentifier);
    put(writer, "platformName", runtime.platformName);
    put(writer, "version", runtime.version);
    put(writer, "build", runtime.build);
    // Kind and state are written as the strings they are; readJSON accepts any text for them, so a
    // reader of the row has to interpret them.
    put(writer, "kind", runtime.kind);
    put(writer, "state", runtime.state);
    put(writer, "sizeBytes", runtime.sizeBytes);
    putOptionalDate(writer, "lastUsedAt", runtime.lastUsedAt);
    putOptional(writer, "deviceCount", runtime.deviceCount);
    putURL(writer, "locationURL", runtime.locationURL);
    writer.key("safety");
    writeJSON(writer, runtime.safety);
    writer.endObject();
}

void readJSON(const JSONTape::Value& value, SavedSimulatorRuntime& runtime) {
    runtime.id = requiredString(value, "id");
    runtime.runtimeIdentifier = requiredString(value, "runtimeIdentifier");
    runtime.platformName = requiredString(value, "platformName");
    runtime.version = requiredString(value, "version");
    runtime.build = requiredString(value, "build");
    runtime.kind = requiredString(value, "kind");
    runtime.state = requiredString(value, "state");
    runtime.sizeBytes = requiredInt(value, "sizeBytes");
    runtime.lastUsedAt = optionalDate(value, "lastUsedAt");
    // An empty count means no number was saved, which differs from a saved 0.
    runtime.deviceCount = optionalInt(value, "deviceCount");
    runtime.locationURL = requiredURL(value, "locationURL");
    readJSON(requiredMember(value, "safety"), runtime.safety);
}

}  // namespace vorlo
