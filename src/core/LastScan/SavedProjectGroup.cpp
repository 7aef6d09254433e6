/*
 * Turns a project group into one JSON object and back, with its artifacts as an array of nested
 * objects. Each artifact carries its own safety verdict, written and read by SavedSafety's
 * overloads. Both directions share the same key strings.
 */
#include "core/LastScan/SavedProjectGroup.hpp"

namespace vorlo {

using namespace LastScanCoding;

void writeJSON(JSONWriter& writer, const SavedProjectGroup& group) {
    writer.beginObject();
    put(writer, "displayName", group.displayName);
    putURL(writer, "rootPath", group.rootPath);
    putStrings(writer, "inferredTypes", group.inferredTypes);
    writer.key("artifacts");
    // The array is opened and closed outside the loop, so a group without artifacts still writes
    // an empty array, which the required read of "artifacts" relies on.
    writer.beginArray();
    for (const auto& artifact : group.artifacts) {
        writer.beginObject();
        put(writer, "kind", artifact.kind);
        putURL(writer, "path", artifact.path);
        putURL(writer, "projectRoot", artifact.projectRoot);
        put(writer, "sizeBytes", artifact.sizeBytes);
        putDate(writer, "lastModified", artifact.lastModified);
        writer.key("safety");
        writeJSON(writer, artifact.safety);
        put(writer, "reinstallSafety", artifact.reinstallSafety);
        put(writer, "gitStatus", artifact.gitStatus);
        putOptional(writer, "checkFirstReason", artifact.checkFirstReason);
        writer.endObject();
    }
    writer.endArray();
    writer.endObject();
}

void readJSON(const JSONTape::Value& value, SavedProjectGroup& group) {
    group.displayName = requiredString(value, "displayName");
    group.rootPath = requiredURL(value, "rootPath");
    group.inferredTypes = requiredStrings(value, "inferredTypes");
    // The lambda builds one artifact per element. The result is assigned after the whole array has
    // been read, so one bad artifact throws and leaves group.artifacts as it was.
    group.artifacts = requiredArray(value, "artifacts", [](const JSON& e) {
        // Values are matched by position, so they must follow the member order of Artifact; kind,
        // path and projectRoot are all strings, and swapping them would still compile. The empty
        // braces hold the place of safety, filled just below.
        SavedProjectGroup::Artifact artifact{requiredString(e, "kind"),
                                             requiredURL(e, "path"),
                                             requiredURL(e, "projectRoot"),
                                             requiredInt(e, "sizeBytes"),
                                             requiredDate(e, "lastModified"),
                                             {},
                                             requiredString(e, "reinstallSafety"),
                                             requiredString(e, "gitStatus"),
                                             optionalString(e, "checkFirstReason")};
        readJSON(requiredMember(e, "safety"), artifact.safety);
        return artifact;
    });
}

}  // namespace vorlo
