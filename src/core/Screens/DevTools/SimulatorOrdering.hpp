#pragma once

#include <vector>

#include "core/Developer/SimulatorDevice.hpp"
#include "core/Developer/SimulatorRuntime.hpp"
#include "core/Screens/Lists/SortOption.hpp"

// The orders of the simulator and runtime sections of the Developer Tools
// screen. Each compares one field with no second key; the sorts are stable,
// so rows with equal keys keep the order they were handed over in (live rows
// before the last scan's).
namespace vorlo::SimulatorOrdering {

// The rows, stably sorted by the option's order. An unmeasured simulator
// counts 0 bytes; a missing boot or use date counts as the distant past; names
// compare case-insensitively on the headline.
void sort(std::vector<const SimulatorDevice*>& devices, SortOption sort);
void sort(std::vector<const SimulatorRuntime*>& runtimes, SortOption sort);

}  // namespace vorlo::SimulatorOrdering
