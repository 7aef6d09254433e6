#pragma once

#include <string>
#include <vector>

#include "core/Apps/PrivilegedHelperManager.hpp"
#include "core/Helper/PrivilegedMoveResult.hpp"

// The deletion engine's entry to the privileged helper: moves items the user
// may not move into the user's Trash through the daemon. Blocks until the
// daemon has answered (or the deadline passed); call it off the main actor.
namespace vorlo::PrivilegedUninstall {

// Empty paths: empty lists, the daemon not asked. Otherwise the user's Trash
// folders are made (if missing) and the shared manager sends the move; when
// nothing could be sent, every path comes back failed with `helperAvailable`
// false.
PrivilegedMoveResult moveToTrash(const std::vector<std::string>& paths);
PrivilegedMoveResult moveToTrash(const std::vector<std::string>& paths,
                                 PrivilegedHelperManager& manager, const std::string& home);

}  // namespace vorlo::PrivilegedUninstall
