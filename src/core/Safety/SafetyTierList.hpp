#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Safety/SafetyInfo.hpp"

namespace vorlo {
class DeletionGate;
}

// Rates a folder by its name and location when the explanation database does
// not know it: definitely safe, check first, or no opinion (nothing).
namespace vorlo::SafetyTierList {

// `path`: the folder's location, when known; its path tests come before the
// name tests. The path tests that need a feature area's answer ask those
// `gate` was built with (none when it has none).
std::optional<SafetyLevel> evaluate(const std::string& folderName,
                                    const std::optional<std::string>& path,
                                    const DeletionGate& gate);

// The built-in tables: folder names that are always safe (any case), bundle
// identifier prefixes that are safe, and bundle identifiers to check first.
const std::vector<std::string>& definitelySafe();
const std::vector<std::string>& definitelySafeBundlePrefixes();
const std::vector<std::string>& checkFirst();

}  // namespace vorlo::SafetyTierList
