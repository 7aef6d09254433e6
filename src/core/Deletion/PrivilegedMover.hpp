#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Helper/PrivilegedMoveResult.hpp"

// The deletion engine's road to the privileged helper: it hands over the paths
// the user could not move and gets the helper's answer. The live mover (the
// helper's client) is wired by the composition root; until then the deleter
// answers as a machine without the helper: nothing is moved and every
// requested path comes back failed with `helperAvailable` false (an empty
// request is answered with empty lists and `helperAvailable` true).
namespace vorlo::PrivilegedMover {

using Function = std::function<PrivilegedMoveResult(const std::vector<std::string>& paths)>;

PrivilegedMoveResult helperNotInstalled(const std::vector<std::string>& paths);

}  // namespace vorlo::PrivilegedMover
