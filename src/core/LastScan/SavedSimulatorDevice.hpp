#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/LastScan/LastScanCoding.hpp"
#include "core/LastScan/SavedSafety.hpp"
#include "platform/UUID/UUID.hpp"

namespace vorlo {

// A simulator device as the last-scan file keeps it.
struct SavedSimulatorDevice {
    UUID id;
    std::string deviceName;
    std::string runtimeVersion;
    bool isAvailable = false;
    std::optional<LastScanCoding::Date> lastBootedAt;
    std::optional<std::int64_t> sizeOnDisk;
    std::string folderURL;
    SavedSafety safety;

    friend bool operator==(const SavedSimulatorDevice&, const SavedSimulatorDevice&) = default;
};

void writeJSON(JSONWriter& writer, const SavedSimulatorDevice& device);
// Throws JSONTape::Error when `value` is no such row.
void readJSON(const JSONTape::Value& value, SavedSimulatorDevice& device);

}  // namespace vorlo
