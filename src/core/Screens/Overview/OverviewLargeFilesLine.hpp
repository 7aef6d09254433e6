#pragma once

#include <cstdint>
#include <string>

#include "core/LargeFiles/LargeFileFilterSnapshot.hpp"

namespace vorlo::OverviewLargeFilesLine {

// "12 files over 100 MB not used in 3 months", "No files over 1 GB", ...
std::string text(std::int64_t count, const LargeFileFilterSnapshot& filter);

}  // namespace vorlo::OverviewLargeFilesLine
