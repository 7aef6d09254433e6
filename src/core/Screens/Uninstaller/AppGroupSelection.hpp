#pragma once

#include <set>
#include <string>
#include <vector>

#include "core/Safety/SelectAllTriState.hpp"

// How much of a suite is selected, and its count line.
namespace vorlo::AppGroupSelection {

// None, some or all of `appIDs` in `selected` (an id listed twice counts twice).
SelectAllTriState state(const std::vector<std::string>& appIDs,
                        const std::set<std::string>& selected);
// "<total> apps · <picked> selected", or "<total> apps" while none is picked.
std::string countLine(long long total, long long picked);

}  // namespace vorlo::AppGroupSelection
