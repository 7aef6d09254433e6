#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/Safety/SafetyInfo.hpp"
#include "platform/UUID/UUID.hpp"

namespace vorlo {

// One simulator device offered on the Developer Tools screen.
struct SimulatorDevice {
    using TimePoint = std::chrono::system_clock::time_point;

    // The device's UDID: the row identity and the key of its size event.
    UUID id;
    // "Simulator" when the source gave no name.
    std::string deviceName;
    // The runtime's label, such as "iOS 17.2".
    std::string runtimeVersion;
    // The simulator tool can still run the device.
    bool isAvailable;
    std::optional<TimePoint> lastBootedAt;
    // Absent until measured.
    std::optional<std::int64_t> sizeOnDisk;
    // The device's folder (named by its UDID under the devices folder).
    std::string folderURL;
    bool isSelected;
    SafetyInfo safetyInfo;

    // "Calculating…" (translated) while unmeasured, otherwise formatBytes.
    std::string formattedSize() const;

    // The verdict of a shut-down device: level `medium`, headline
    // "<name> · <runtime>", the explanation saying why and when it was last
    // used. `now` is the moment the months are counted to.
    static SafetyInfo makeSafetyInfo(bool isAvailable, std::optional<TimePoint> lastBootedAt,
                                     const std::string& deviceName,
                                     const std::string& runtimeVersion,
                                     TimePoint now = std::chrono::system_clock::now());

    // The verdict of a device that is not shut down: it cannot be removed now.
    static SafetyInfo runningSafetyInfo(const std::string& deviceName,
                                        const std::string& runtimeVersion, bool isBooted);

    friend bool operator==(const SimulatorDevice&, const SimulatorDevice&) = default;
};

}  // namespace vorlo

template <>
struct std::hash<vorlo::SimulatorDevice> {
    std::size_t operator()(const vorlo::SimulatorDevice& device) const noexcept;
};
