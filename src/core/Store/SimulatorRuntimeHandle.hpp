#pragma once

#include <string>

namespace vorlo {

// What names one simulator runtime image to the simulator tool: its image
// identifier and build.
struct SimulatorRuntimeHandle {
    std::string imageIdentifier;
    std::string build;

    friend bool operator==(const SimulatorRuntimeHandle&, const SimulatorRuntimeHandle&) = default;
};

}  // namespace vorlo
