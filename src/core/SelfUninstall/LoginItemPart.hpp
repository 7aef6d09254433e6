/*
 * Adapts launch at login to the common part interface by forwarding the check and the switch-off
 * to two injected functions.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/SelfUninstall/SelfUninstallPartControl.hpp"

namespace vorlo {

// Launch at login: the app's autostart entry.
class LoginItemPart final : public SelfUninstallPartControl {
  public:
    // Both functions must be set, because calling an empty std::function throws.
    struct Effects {
        std::function<bool()> isRegisteredOrAwaitingApproval;
        std::function<void()> turnOff;
    };
    LoginItemPart();
    explicit LoginItemPart(Effects effects) : effects_(std::move(effects)) {}

    SelfUninstallPart part() const override { return SelfUninstallPart::loginItem; }
    MainTask<bool> isOn(bool thorough) override;
    MainTask<void> turnOff() override;

  private:
    Effects effects_;
};

}  // namespace vorlo
