#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One log line for all the paths of a request that were not moved, so that a
// request of thousands of refused paths writes one line, not thousands, and
// cannot crowd the approvals out of the log.
namespace vorlo::HelperRefusalSummary {

// How many of the paths not moved a line names.
inline constexpr std::size_t shownPaths = 3;

// "3 of 10000 sources not moved (2 outside allowed locations, 1 errno 36):
// /a, /b, /c", counting each path of `failureCodes` by its error number (-1:
// outside the allowed locations) and naming the first few in request order;
// empty when every path was moved.
std::string line(const std::vector<std::string>& requestPaths,
                 const std::map<std::string, std::int64_t>& failureCodes);

}  // namespace vorlo::HelperRefusalSummary
