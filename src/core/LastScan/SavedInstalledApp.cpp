#include "core/LastScan/SavedInstalledApp.hpp"

#include <nlohmann/json.hpp>

namespace vorlo {

using namespace LastScanCoding;

void to_json(nlohmann::json& json, const SavedInstalledApp& app) {
    json = nlohmann::json::object();
    json["name"] = app.name;
    json["bundleURL"] = url(app.bundleURL);
    putOptional(json, "bundleID", app.bundleID);
    json["bundleSizeBytes"] = app.bundleSizeBytes;
    putOptional(json, "lastOpened", app.lastOpened);
    putOptional(json, "caskToken", app.caskToken);
    putOptionalURL(json, "caskPrefix", app.caskPrefix);
    putOptional(json, "removableBytes", app.removableBytes);
}

void from_json(const nlohmann::json& json, SavedInstalledApp& app) {
    app.name = requiredString(json, "name");
    app.bundleURL = requiredURL(json, "bundleURL");
    app.bundleID = optionalString(json, "bundleID");
    app.bundleSizeBytes = requiredInt(json, "bundleSizeBytes");
    app.lastOpened = optionalDate(json, "lastOpened");
    app.caskToken = optionalString(json, "caskToken");
    app.caskPrefix = optionalURL(json, "caskPrefix");
    app.removableBytes = optionalInt(json, "removableBytes");
}

}  // namespace vorlo
