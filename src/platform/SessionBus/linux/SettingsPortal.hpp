#pragma once

#include <sdbus-c++/sdbus-c++.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vorlo {

// The desktop's settings portal ("org.freedesktop.portal.Settings" on the
// session bus): one value read at a time, and every change it announces.
// Values come out of the extra variant that portals older than version 2 wrap
// them in.
class SettingsPortal {
  public:
    // Runs on the bus's own thread for every "SettingChanged".
    using Change = std::function<void(const std::string& ns, const std::string& key,
                                      const sdbus::Variant& value)>;

    // Without a session bus or a portal the reads give nothing and no change
    // is heard.
    explicit SettingsPortal(Change onChange);
    ~SettingsPortal();
    SettingsPortal(const SettingsPortal&) = delete;
    SettingsPortal& operator=(const SettingsPortal&) = delete;

    // Nothing when there is no portal or the portal does not know the key.
    std::optional<sdbus::Variant> read(const std::string& ns, const std::string& key);

    // The value inside at most two wrapping variants.
    static sdbus::Variant unwrapped(sdbus::Variant value);

  private:
    std::unique_ptr<sdbus::IProxy> proxy_;
};

}  // namespace vorlo
