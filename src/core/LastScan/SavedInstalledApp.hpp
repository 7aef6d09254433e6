#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/LastScan/LastScanCoding.hpp"

namespace vorlo {

// An installed app as the last-scan file keeps it, with the bytes an
// uninstall of it would free when they were known.
struct SavedInstalledApp {
    std::string name;
    std::string bundleURL;
    std::optional<std::string> bundleID;
    std::int64_t bundleSizeBytes = 0;
    std::optional<LastScanCoding::Date> lastOpened;
    std::optional<std::string> caskToken;
    std::optional<std::string> caskPrefix;
    std::optional<std::int64_t> removableBytes;

    friend bool operator==(const SavedInstalledApp&, const SavedInstalledApp&) = default;
};

void to_json(nlohmann::json& json, const SavedInstalledApp& app);
void from_json(const nlohmann::json& json, SavedInstalledApp& app);

}  // namespace vorlo
