#pragma once

#include <optional>
#include <string>

#include "core/Safety/SafetyInfo.hpp"

namespace vorlo {
class DeletionGate;
}

// Gives a found cache folder its first verdict: the user's override first,
// then the explanation database, then the built-in tiers.
namespace vorlo::ExplanationResolver {

// "We could not identify this folder. We recommend leaving it alone.", localised once.
const std::string& unsureExplanation();

// A verdict from the tier list's level with the level's standard explanation.
SafetyInfo tierSafetyInfo(SafetyLevel level, const std::string& headline);

// `friendlyHeadline`: the headline to show when nothing better is known;
// `path`: the folder's location, when known (needed for overrides and the
// tier list's path tests); `gate`: the gate whose feature answers the tier
// list's path tests ask.
SafetyInfo initialSafetyForCacheFolder(const std::string& folderName,
                                       const std::string& friendlyHeadline,
                                       const std::optional<std::string>& path,
                                       const DeletionGate& gate);

}  // namespace vorlo::ExplanationResolver
