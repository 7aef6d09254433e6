#pragma once

#include <string>

#include "core/Deletion/CleanFailureReason.hpp"

namespace vorlo {

// The result of removing one simulator device through the simulator tool:
// removed (gone from the device list and its folder gone), or failed with the
// reason shown to the user and a technical detail.
struct SimulatorDeviceRemoval {
    enum class Kind { removed, failed };
    Kind kind = Kind::removed;
    CleanFailureReason reason = CleanFailureReason::unknown;
    std::string detail;

    static SimulatorDeviceRemoval removed() { return {}; }
    static SimulatorDeviceRemoval failed(CleanFailureReason reason, std::string detail) {
        return {Kind::failed, reason, std::move(detail)};
    }

    friend bool operator==(const SimulatorDeviceRemoval&, const SimulatorDeviceRemoval&) = default;
};

}  // namespace vorlo
