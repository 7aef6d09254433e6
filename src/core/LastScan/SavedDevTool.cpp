/*
 * Turns a developer-tool row into one JSON object and back. Both directions spell the same key
 * strings, so a key renamed in one must be renamed in the other. The nested safety verdict goes
 * through SavedSafety's own overloads.
 */
#include "core/LastScan/SavedDevTool.hpp"

namespace vorlo {

using namespace LastScanCoding;

void writeJSON(JSONWriter& writer, const SavedDevTool& tool) {
    writer.beginObject();
    put(writer, "definitionKey", tool.definitionKey);
    put(writer, "toolName", tool.toolName);
    putURLs(writer, "paths", tool.paths);
    putStrings(writer, "standardizedPaths", tool.standardizedPaths);
    put(writer, "sizeBytes", tool.sizeBytes);
    putSizes(writer, "pathSizeBytesByPath", tool.pathSizeBytesByPath);
    putDate(writer, "lastModified", tool.lastModified);
    put(writer, "isDetected", tool.isDetected);
    // The key is written by hand because the SavedSafety overload writes just its object, not a
    // name for it.
    writer.key("safety");
    writeJSON(writer, tool.safety);
    put(writer, "reinstallSafety", tool.reinstallSafety);
    writer.endObject();
}

// Fills the row member by member, so a throw halfway leaves the earlier members already replaced;
// the row is whole only after a normal return.
void readJSON(const JSONTape::Value& value, SavedDevTool& tool) {
    tool.definitionKey = requiredString(value, "definitionKey");
    tool.toolName = requiredString(value, "toolName");
    tool.paths = requiredURLs(value, "paths");
    tool.standardizedPaths = requiredStrings(value, "standardizedPaths");
    tool.sizeBytes = requiredInt(value, "sizeBytes");
    tool.pathSizeBytesByPath = requiredSizes(value, "pathSizeBytesByPath");
    tool.lastModified = requiredDate(value, "lastModified");
    tool.isDetected = requiredBool(value, "isDetected");
    readJSON(requiredMember(value, "safety"), tool.safety);
    tool.reinstallSafety = requiredString(value, "reinstallSafety");
}

}  // namespace vorlo
