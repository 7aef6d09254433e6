#include "core/Deletion/PrivilegedMover.hpp"

namespace vorlo::PrivilegedMover {

PrivilegedMoveResult helperNotInstalled(const std::vector<std::string>& paths) {
    PrivilegedMoveResult result;
    if (paths.empty()) {
        return result;
    }
    result.failed = paths;
    result.helperAvailable = false;
    return result;
}

}  // namespace vorlo::PrivilegedMover
