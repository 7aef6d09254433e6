#pragma once

#include <functional>
#include <memory>
#include <string>

namespace vorlo {

// Hearing of wakes ends when the object goes; no handler call starts
// afterwards.
class WakeObservation {
  public:
    virtual ~WakeObservation() = default;
};

// The machine's power events as the app needs them: when it has woken from
// sleep, and whether the user asked it to save power.
class SystemPower {
  public:
    // Called on a thread of the system's bus, not on the main actor.
    using WakeHandler = std::function<void()>;

    virtual ~SystemPower() = default;

    // Calls `handler` each time the machine has resumed from sleep; nothing
    // when the login manager cannot be reached.
    virtual std::unique_ptr<WakeObservation> observeWake(WakeHandler handler) = 0;
    // True while the system runs in its power-saving mode; false when that
    // cannot be learned.
    virtual bool isLowPowerModeEnabled() = 0;

    // The system bus of this machine.
    static SystemPower& shared();
    // A connection of its own to the bus at `address`; nothing when it
    // cannot be made.
    static std::unique_ptr<SystemPower> onBus(const std::string& address);
};

}  // namespace vorlo
