/*
 * Turns a leftover row into one JSON object and back under the same key strings, handing the
 * nested verdict to SavedSafety's overloads.
 */
#include "core/LastScan/SavedLeftover.hpp"

namespace vorlo {

using namespace LastScanCoding;

void writeJSON(JSONWriter& writer, const SavedLeftover& leftover) {
    writer.beginObject();
    putURL(writer, "path", leftover.path);
    put(writer, "sizeBytes", leftover.sizeBytes);
    // The category is kept as plain text, and readJSON takes back whatever string it finds without
    // checking it against a list.
    put(writer, "category", leftover.category);
    writer.key("safety");
    writeJSON(writer, leftover.safety);
    put(writer, "matchReason", leftover.matchReason);
    putOptional(writer, "keptForApp", leftover.keptForApp);
    putDate(writer, "lastModified", leftover.lastModified);
    putStrings(writer, "ownerBundleIDs", leftover.ownerBundleIDs);
    writer.endObject();
}

// Of these members just keptForApp may be empty. A throw partway leaves the members read before it
// already overwritten.
void readJSON(const JSONTape::Value& value, SavedLeftover& leftover) {
    leftover.path = requiredURL(value, "path");
    leftover.sizeBytes = requiredInt(value, "sizeBytes");
    leftover.category = requiredString(value, "category");
    readJSON(requiredMember(value, "safety"), leftover.safety);
    leftover.matchReason = requiredString(value, "matchReason");
    leftover.keptForApp = optionalString(value, "keptForApp");
    leftover.lastModified = requiredDate(value, "lastModified");
    leftover.ownerBundleIDs = requiredStrings(value, "ownerBundleIDs");
}

}  // namespace vorlo
