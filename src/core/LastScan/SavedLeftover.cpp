#include "core/LastScan/SavedLeftover.hpp"

#include <nlohmann/json.hpp>

namespace vorlo {

using namespace LastScanCoding;

void to_json(nlohmann::json& json, const SavedLeftover& leftover) {
    json = nlohmann::json::object();
    json["path"] = url(leftover.path);
    json["sizeBytes"] = leftover.sizeBytes;
    json["category"] = leftover.category;
    json["safety"] = leftover.safety;
    json["matchReason"] = leftover.matchReason;
    putOptional(json, "keptForApp", leftover.keptForApp);
    json["lastModified"] = leftover.lastModified;
    json["ownerBundleIDs"] = leftover.ownerBundleIDs;
}

void from_json(const nlohmann::json& json, SavedLeftover& leftover) {
    leftover.path = requiredURL(json, "path");
    leftover.sizeBytes = requiredInt(json, "sizeBytes");
    leftover.category = requiredString(json, "category");
    leftover.safety = json.at("safety").get<SavedSafety>();
    leftover.matchReason = requiredString(json, "matchReason");
    leftover.keptForApp = optionalString(json, "keptForApp");
    leftover.lastModified = requiredDate(json, "lastModified");
    leftover.ownerBundleIDs = requiredStrings(json, "ownerBundleIDs");
}

}  // namespace vorlo
