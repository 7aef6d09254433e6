#pragma once

#include <cstdint>
#include <optional>
#include <string>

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

void writeJSON(JSONWriter& writer, const SavedInstalledApp& app);
// Throws JSONTape::Error when `value` is no such row.
void readJSON(const JSONTape::Value& value, SavedInstalledApp& app);

}  // namespace vorlo
