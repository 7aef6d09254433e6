#pragma once

#include <optional>
#include <string>

#include "platform/FileSystem/PlatformError.hpp"

namespace vorlo::HelperRegistrationProblem {

// What the helper's switch says after switching it on failed: why, in this
// desktop's words, and what the user can do, from the registry's error
// (nothing: it gave no reason).
std::string explanation(const std::optional<PlatformError>& error);

}  // namespace vorlo::HelperRegistrationProblem
