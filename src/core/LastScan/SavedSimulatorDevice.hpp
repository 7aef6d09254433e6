#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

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

void to_json(nlohmann::json& json, const SavedSimulatorDevice& device);
void from_json(const nlohmann::json& json, SavedSimulatorDevice& device);

}  // namespace vorlo
