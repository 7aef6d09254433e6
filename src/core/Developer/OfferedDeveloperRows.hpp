#pragma once

#include <optional>

#include "core/Developer/DevTool.hpp"
#include "core/Developer/ProjectModels.hpp"
#include "core/Developer/SimulatorDevice.hpp"
#include "core/Safety/DeletionGate.hpp"

// A gate applied to whole scan rows: a row keeps only the parts the gate
// offers, with its totals and identity following, and disappears when nothing
// of it is offered.
namespace vorlo::DeletionSafetyPolicy {

std::optional<DevTool> devToolFilteredToOfferedCleanup(const DevTool& tool,
                                                       const DeletionGate& gate);
std::optional<ProjectGroup> projectGroupFilteredToOfferedCleanup(const ProjectGroup& group,
                                                                 const DeletionGate& gate);
std::optional<SimulatorDevice> simulatorFilteredToOfferedCleanup(const SimulatorDevice& device,
                                                                 const DeletionGate& gate);

}  // namespace vorlo::DeletionSafetyPolicy
