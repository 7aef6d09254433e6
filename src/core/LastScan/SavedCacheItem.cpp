/*
 * Writes a cache item as a JSON object and reads it back by the same keys, so a key must change in
 * both functions together.
 */
#include "core/LastScan/SavedCacheItem.hpp"

namespace vorlo {

using namespace LastScanCoding;

void writeJSON(JSONWriter& writer, const SavedCacheItem& item) {
    writer.beginObject();
    putOptional(writer, "definitionKey", item.definitionKey);
    writer.key("locations");
    writer.beginArray();
    for (const auto& location : item.locations) {
        writer.beginObject();
        // Written as a URL and read with `requiredURL`, unlike the plain text of
        // "standardizedPath"; the two sides must stay paired.
        putURL(writer, "path", location.path);
        put(writer, "standardizedPath", location.standardizedPath);
        put(writer, "sizeBytes", location.sizeBytes);
        putDate(writer, "lastModified", location.lastModified);
        put(writer, "folderName", location.folderName);
        writer.endObject();
    }
    writer.endArray();
    put(writer, "appName", item.appName);
    writer.key("safety");
    writeJSON(writer, item.safety);
    put(writer, "reinstallSafety", item.reinstallSafety);
    put(writer, "gitStatus", item.gitStatus);
    writer.endObject();
}

// Fills `item` field by field, so an error thrown midway leaves it half set;
// `LastScanSnapshot::decoded` then gives up the whole document.
void readJSON(const JSONTape::Value& value, SavedCacheItem& item) {
    item.definitionKey = optionalString(value, "definitionKey");
    item.locations = requiredArray(value, "locations", [](const JSON& e) {
        // The values go in by position, not by key, so their order must follow the members of
        // `Location`.
        return SavedCacheItem::Location{
            requiredURL(e, "path"), requiredString(e, "standardizedPath"),
            requiredInt(e, "sizeBytes"), requiredDate(e, "lastModified"),
            requiredString(e, "folderName")};
    });
    item.appName = requiredString(value, "appName");
    readJSON(requiredMember(value, "safety"), item.safety);
    item.reinstallSafety = requiredString(value, "reinstallSafety");
    item.gitStatus = requiredString(value, "gitStatus");
}

}  // namespace vorlo
