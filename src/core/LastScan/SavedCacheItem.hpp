#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/LastScan/LastScanCoding.hpp"
#include "core/LastScan/SavedSafety.hpp"

namespace vorlo {

// An App Caches row as the last-scan file keeps it. Enumerations are kept as
// their names, read back only when the row is restored.
struct SavedCacheItem {
    struct Location {
        std::string path;
        std::string standardizedPath;
        std::int64_t sizeBytes = 0;
        LastScanCoding::Date lastModified = 0;
        std::string folderName;
        friend bool operator==(const Location&, const Location&) = default;
    };

    std::optional<std::string> definitionKey;
    std::vector<Location> locations;
    std::string appName;
    SavedSafety safety;
    std::string reinstallSafety;
    std::string gitStatus;

    friend bool operator==(const SavedCacheItem&, const SavedCacheItem&) = default;
};

void writeJSON(JSONWriter& writer, const SavedCacheItem& item);
// Throws JSONTape::Error when `value` is no such row.
void readJSON(const JSONTape::Value& value, SavedCacheItem& item);

}  // namespace vorlo
