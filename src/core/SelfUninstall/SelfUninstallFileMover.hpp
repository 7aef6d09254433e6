#pragma once

#include <optional>

#include "core/SelfUninstall/SelfUninstallAppMove.hpp"
#include "core/SelfUninstall/SelfUninstallDataMove.hpp"
#include "core/SelfUninstall/SelfUninstallPolicy.hpp"
#include "core/Utilities/MainTask.hpp"

namespace vorlo {

// The file work of a self-uninstall: the app's data, then its bundle, to the
// Trash. Called on the main actor.
class SelfUninstallFileMover {
  public:
    virtual ~SelfUninstallFileMover() = default;
    virtual MainTask<SelfUninstallDataMove> moveData() = 0;
    // Why the bundle cannot be moved now; nothing when it can.
    virtual MainTask<std::optional<SelfUninstallPolicy::Refusal>> appRefusal() = 0;
    virtual MainTask<SelfUninstallAppMove> moveApp() = 0;
};

}  // namespace vorlo
