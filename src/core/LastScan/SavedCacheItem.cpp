#include "core/LastScan/SavedCacheItem.hpp"

#include <nlohmann/json.hpp>

namespace vorlo {

using namespace LastScanCoding;

void to_json(nlohmann::json& json, const SavedCacheItem& item) {
    json = nlohmann::json::object();
    putOptional(json, "definitionKey", item.definitionKey);
    nlohmann::json locations = nlohmann::json::array();
    for (const auto& location : item.locations) {
        locations.push_back({{"path", url(location.path)},
                             {"standardizedPath", location.standardizedPath},
                             {"sizeBytes", location.sizeBytes},
                             {"lastModified", location.lastModified},
                             {"folderName", location.folderName}});
    }
    json["locations"] = std::move(locations);
    json["appName"] = item.appName;
    json["safety"] = item.safety;
    json["reinstallSafety"] = item.reinstallSafety;
    json["gitStatus"] = item.gitStatus;
}

void from_json(const nlohmann::json& json, SavedCacheItem& item) {
    item.definitionKey = optionalString(json, "definitionKey");
    item.locations = requiredArray(json, "locations", [](const nlohmann::json& e) {
        return SavedCacheItem::Location{
            requiredURL(e, "path"), requiredString(e, "standardizedPath"),
            requiredInt(e, "sizeBytes"), requiredDate(e, "lastModified"),
            requiredString(e, "folderName")};
    });
    item.appName = requiredString(json, "appName");
    item.safety = json.at("safety").get<SavedSafety>();
    item.reinstallSafety = requiredString(json, "reinstallSafety");
    item.gitStatus = requiredString(json, "gitStatus");
}

}  // namespace vorlo
