#pragma once

#include <functional>

#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

// Whether the desktop asks apps for less motion (the Reduce Motion setting).
class SystemMotion {
  public:
    using Handler = std::function<void(bool reducesMotion)>;
    virtual ~SystemMotion() = default;

    // The setting now; false when the desktop does not say.
    virtual bool reducesMotion() = 0;
    // `handler` runs on the main actor after every change the desktop
    // announces, until the returned token is dropped.
    virtual Subscription observe(Handler handler) = 0;

    // The settings portal on the session bus: its "org.freedesktop.appearance"
    // "reduced-motion" (1: reduce) where the desktop has it, and GNOME's
    // "org.gnome.desktop.interface" "enable-animations" (false: reduce).
    static SystemMotion& live();
};

}  // namespace vorlo
