#pragma once

#include "core/SelfUninstall/SelfUninstallPart.hpp"
#include "core/Utilities/MainTask.hpp"

namespace vorlo {

// Finds out whether one background part is switched on, and switches it off.
// Runs on the main actor.
class SelfUninstallPartControl {
  public:
    virtual ~SelfUninstallPartControl() = default;
    virtual SelfUninstallPart part() const = 0;
    // A thorough check may take longer; it follows turning the part off.
    virtual MainTask<bool> isOn(bool thorough) = 0;
    virtual MainTask<void> turnOff() = 0;
};

}  // namespace vorlo
