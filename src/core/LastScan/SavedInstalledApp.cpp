/*
 * Turns an installed-app row into one JSON object and back, using the same key strings in both
 * directions.
 */
#include "core/LastScan/SavedInstalledApp.hpp"

namespace vorlo {

using namespace LastScanCoding;

void writeJSON(JSONWriter& writer, const SavedInstalledApp& app) {
    writer.beginObject();
    put(writer, "name", app.name);
    putURL(writer, "bundleURL", app.bundleURL);
    putOptional(writer, "bundleID", app.bundleID);
    put(writer, "bundleSizeBytes", app.bundleSizeBytes);
    putOptionalDate(writer, "lastOpened", app.lastOpened);
    putOptional(writer, "caskToken", app.caskToken);
    putOptionalURL(writer, "caskPrefix", app.caskPrefix);
    putOptional(writer, "removableBytes", app.removableBytes);
    writer.endObject();
}

// Name, bundle URL and bundle size are required; the other five members are optionals read by the
// optional helpers, matching the putOptional family in writeJSON. Making a member required means
// changing both sides.
void readJSON(const JSONTape::Value& value, SavedInstalledApp& app) {
    app.name = requiredString(value, "name");
    app.bundleURL = requiredURL(value, "bundleURL");
    app.bundleID = optionalString(value, "bundleID");
    app.bundleSizeBytes = requiredInt(value, "bundleSizeBytes");
    app.lastOpened = optionalDate(value, "lastOpened");
    app.caskToken = optionalString(value, "caskToken");
    app.caskPrefix = optionalURL(value, "caskPrefix");
    // Stays an optional, so an unknown figure is not confused with 0 bytes.
    app.removableBytes = optionalInt(value, "removableBytes");
}

}  // namespace vorlo
