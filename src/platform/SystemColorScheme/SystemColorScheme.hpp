#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

// The desktop's light or dark preference, as the settings portal words it
// ("org.freedesktop.appearance" "color-scheme": 0, 1 or 2).
enum class DesktopColorScheme { noPreference = 0, preferDark = 1, preferLight = 2 };

// The portal's number as a preference; nothing for a value it does not define.
std::optional<DesktopColorScheme> desktopColorScheme(std::uint32_t portalValue);

// Watches the desktop's colour scheme.
class SystemColorScheme {
  public:
    using Handler = std::function<void(DesktopColorScheme)>;
    virtual ~SystemColorScheme() = default;

    // The preference now; `noPreference` when the desktop does not say.
    virtual DesktopColorScheme current() = 0;
    // `handler` runs on the main actor after every change the desktop
    // announces, until the returned token is dropped.
    virtual Subscription observe(Handler handler) = 0;

    // The settings portal on the session bus.
    static SystemColorScheme& live();
};

}  // namespace vorlo
