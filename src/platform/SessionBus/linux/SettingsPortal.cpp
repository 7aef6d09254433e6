/*
 * Reads single settings over the shared session-bus connection and hands each announced change to
 * one callback. The constructor ends with either a registered proxy or a null one, and a null
 * proxy makes every read return nothing. Values from both routes pass through the same unwrapping
 * step before they leave.
 */
#include "platform/SessionBus/linux/SettingsPortal.hpp"

#include <chrono>

#include "platform/Log/Log.hpp"
#include "platform/SessionBus/linux/SessionBus.hpp"

namespace vorlo {

namespace {

constexpr const char* portalName = "org.freedesktop.portal.Desktop";
constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
constexpr const char* settingsInterface = "org.freedesktop.portal.Settings";

const Log::Logger portalLogger{"local.glimbrook.vavez.orvell.app", "settings-portal"};

}  // namespace

SettingsPortal::SettingsPortal(Change onChange) {
    sdbus::IConnection* bus = SessionBus::connection();
    if (bus == nullptr) {
        return;
    }
    try {
        proxy_ = sdbus::createProxy(*bus, portalName, portalPath);
        proxy_->uponSignal("SettingChanged")
            .onInterface(settingsInterface)
            .call([onChange = std::move(onChange)](const std::string& ns, const std::string& key,
                                                   const sdbus::Variant& value) {
                onChange(ns, key, unwrapped(value));
            });
        // The signal handler must be in place before this call, which is what activates the
        // subscription.
        proxy_->finishRegistration();
    } catch (const sdbus::Error& error) {
        portalLogger.notice("settings portal not watched: " + error.getMessage());
        // Registration can throw after the proxy was made; dropping it keeps read from calling
        // through a half-registered one.
        proxy_.reset();
    }
}

SettingsPortal::~SettingsPortal() = default;

std::optional<sdbus::Variant> SettingsPortal::read(const std::string& ns, const std::string& key) {
    if (!proxy_) {
        return std::nullopt;
    }
    try {
        sdbus::Variant value;
        // Blocks the calling thread for up to 800 ms; a timeout surfaces as sdbus::Error and ends
        // as nothing, like a missing key.
        proxy_->callMethod("Read")
            .onInterface(settingsInterface)
            .withTimeout(std::chrono::milliseconds(800))
            .withArguments(ns, key)
            .storeResultsTo(value);
        return unwrapped(std::move(value));
    } catch (const sdbus::Error& error) {
        // No portal, or one without the key.
        portalLogger.notice("settings portal read of " + ns + " " + key +
                            " failed: " + error.getMessage());
        return std::nullopt;
    }
}

sdbus::Variant SettingsPortal::unwrapped(sdbus::Variant value) {
    // A variant holding a variant holding 1 is peeled at depth 0, then fails the type test at
    // depth 1 and is returned holding 1. A plain value passes through untouched.
    for (int depth = 0; depth < 2 && value.containsValueOfType<sdbus::Variant>(); ++depth) {
        value = value.get<sdbus::Variant>();
    }
    return value;
}

}  // namespace vorlo
