#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/SelfUninstall/SelfUninstallPartControl.hpp"
#include "platform/ServiceRegistry/ServiceRegistry.hpp"

namespace vorlo {

// The privileged helper: its system socket and service units, and the polkit
// action of its removal right.
class AdminHelperPart final : public SelfUninstallPartControl {
  public:
    struct Effects {
        std::function<VavezAppService::Status()> status;
        // Switches the helper off and waits for its unregistration.
        std::function<void()> turnOff;
        // The polkit action file the helper installs.
        std::string actionFile;
    };
    AdminHelperPart();
    explicit AdminHelperPart(Effects effects) : effects_(std::move(effects)) {}

    SelfUninstallPart part() const override { return SelfUninstallPart::adminHelper; }
    MainTask<bool> isOn(bool thorough) override;
    MainTask<void> turnOff() override;

  private:
    Effects effects_;
};

}  // namespace vorlo
