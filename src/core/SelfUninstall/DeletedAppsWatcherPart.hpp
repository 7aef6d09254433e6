#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/SelfUninstall/SelfUninstallPartControl.hpp"

namespace vorlo {

// The removed-app watch: its setting, its agent's registration (a systemd
// user unit here) and, after switching it off, whether the agent still answers.
class DeletedAppsWatcherPart final : public SelfUninstallPartControl {
  public:
    struct Effects {
        std::function<bool()> isEnabled;
        std::function<bool()> isAgentRegistered;
        // Pings the own agent; `done` learns whether it answered within 3 s.
        std::function<void(std::function<void(bool)> done)> ownAgentAnswers;
        // Switches the watch off; `done` runs once the agent is unregistered.
        std::function<void(std::function<void()> done)> turnOff;
    };
    DeletedAppsWatcherPart();
    explicit DeletedAppsWatcherPart(Effects effects) : effects_(std::move(effects)) {}

    SelfUninstallPart part() const override { return SelfUninstallPart::deletedAppsWatcher; }
    MainTask<bool> isOn(bool thorough) override;
    MainTask<void> turnOff() override;

  private:
    Effects effects_;
};

}  // namespace vorlo
