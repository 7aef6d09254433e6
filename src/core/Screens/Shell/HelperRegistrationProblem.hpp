#pragma once

#include <optional>
#include <string>

#include "platform/FileSystem/PlatformError.hpp"

namespace vorlo {
struct HelperPreference;
}

namespace vorlo::HelperRegistrationProblem {

// What the helper's switch says after switching it on failed: why, in this
// desktop's words, and what the user can do, from the registry's error
// (nothing: it gave no reason).
std::string explanation(const std::optional<PlatformError>& error);

// What every place that offers to turn the helper on says about the last
// attempt: the explanation while that attempt failed and the helper is still
// off; empty otherwise.
std::string of(const HelperPreference& preference);

}  // namespace vorlo::HelperRegistrationProblem
