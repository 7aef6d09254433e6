#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/SelfUninstall/SelfUninstallPartControl.hpp"

namespace vorlo {

// The scheduled-cleaning reminder: its pending request, a systemd user timer
// here. A thorough check reads five times, 200 ms apart.
class CleanupReminderPart final : public SelfUninstallPartControl {
  public:
    struct Effects {
        std::function<bool()> isPending;
        std::function<void()> removePending;
    };
    CleanupReminderPart();
    explicit CleanupReminderPart(Effects effects) : effects_(std::move(effects)) {}

    SelfUninstallPart part() const override { return SelfUninstallPart::cleanupReminder; }
    MainTask<bool> isOn(bool thorough) override;
    MainTask<void> turnOff() override;

    static constexpr int thoroughReads = 5;

  private:
    Effects effects_;
};

}  // namespace vorlo
