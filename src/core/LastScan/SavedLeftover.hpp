#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/LastScan/LastScanCoding.hpp"
#include "core/LastScan/SavedSafety.hpp"

namespace vorlo {

// A leftover of a deleted app as the last-scan file keeps it.
struct SavedLeftover {
    std::string path;
    std::int64_t sizeBytes = 0;
    std::string category;
    SavedSafety safety;
    std::string matchReason;
    std::optional<std::string> keptForApp;
    LastScanCoding::Date lastModified = 0;
    std::vector<std::string> ownerBundleIDs;

    friend bool operator==(const SavedLeftover&, const SavedLeftover&) = default;
};

void writeJSON(JSONWriter& writer, const SavedLeftover& leftover);
// Throws JSONTape::Error when `value` is no such row.
void readJSON(const JSONTape::Value& value, SavedLeftover& leftover);

}  // namespace vorlo
