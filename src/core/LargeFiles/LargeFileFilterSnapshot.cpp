/*
 * Turns a scan's stored size and age numbers back into thresholds, fills them from the current
 * defaults, and converts them to and from JSON.
 */
#include "core/LargeFiles/LargeFileFilterSnapshot.hpp"

#include <nlohmann/json.hpp>

#include "core/Utilities/StrictJSON.hpp"

namespace vorlo {

LargeFileSizeThreshold LargeFileFilterSnapshot::size() const {
    return LargeFileSizeThresholds::fromRawValue(sizeMB).value_or(LargeFileSizeThreshold::mb100);
}

LargeFileAgeThreshold LargeFileFilterSnapshot::age() const {
    return LargeFileAgeThresholds::fromRawValue(ageDays).value_or(LargeFileAgeThreshold::anyTime);
}

LargeFileFilterSnapshot LargeFileFilterSnapshot::current(const UserDefaults& defaults) {
    return {LargeFileSizeThresholds::current(defaults), LargeFileAgeThresholds::current(defaults)};
}

void to_json(nlohmann::json& json, const LargeFileFilterSnapshot& snapshot) {
    json = nlohmann::json{{"sizeMB", snapshot.sizeMB}, {"ageDays", snapshot.ageDays}};
}

// Both numbers are read before the assignment, so a throw leaves the snapshot as it was. A whole
// number that matches no threshold, such as 200, is kept, and size() then gives mb100.
void from_json(const nlohmann::json& json, LargeFileFilterSnapshot& snapshot) {
    snapshot = {StrictJSON::int64Value(json.at("sizeMB")),
                StrictJSON::int64Value(json.at("ageDays"))};
}

}  // namespace vorlo
