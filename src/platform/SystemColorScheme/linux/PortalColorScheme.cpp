/*
 * Turns the settings portal's colour-scheme number into an enum, remembers the last valid one and
 * tells observers of changes. Announcements arrive on the bus thread, update the remembered value
 * there, and are then posted to the main actor, where the observers run. Direct queries refresh
 * that same value.
 */
#include <atomic>

#include "platform/Log/Log.hpp"
#include "platform/MainActor/MainActor.hpp"
#include "platform/SessionBus/linux/SettingsPortal.hpp"
#include "platform/Subscription/ObserverList.hpp"
#include "platform/SystemColorScheme/SystemColorScheme.hpp"

namespace vorlo {

std::optional<DesktopColorScheme> desktopColorScheme(std::uint32_t portalValue) {
    switch (portalValue) {
        case 0:
            return DesktopColorScheme::noPreference;
        case 1:
            return DesktopColorScheme::preferDark;
        case 2:
            return DesktopColorScheme::preferLight;
        default:
            return std::nullopt;
    }
}

namespace {

constexpr const char* colorSchemeNamespace = "org.freedesktop.appearance";
constexpr const char* colorSchemeKey = "color-scheme";

const Log::Logger appearanceLogger{"local.glimbrook.vavez.orvell.app", "appearance"};

// The type is tested first because get throws on a mismatch; a wrong type and an undefined number
// such as 3 both come out as nothing.
std::optional<DesktopColorScheme> schemeOf(const sdbus::Variant& value) {
    if (!value.containsValueOfType<std::uint32_t>()) {
        return std::nullopt;
    }
    return desktopColorScheme(value.get<std::uint32_t>());
}

class PortalColorScheme final : public SystemColorScheme {
  public:
    PortalColorScheme()
        : portal_([this](const std::string& ns, const std::string& key,
                         const sdbus::Variant& value) { changed(ns, key, value); }) {}

    // Waits for the portal's reply, so it can block the caller until the read times out. Before
    // any valid answer the result is noPreference.
    DesktopColorScheme current() override {
        // Without an answer the last one stands.
        if (auto value = portal_.read(colorSchemeNamespace, colorSchemeKey)) {
            if (auto scheme = schemeOf(*value)) {
                last_.store(*scheme);
            }
        }
        return last_.load();
    }

    // The handler is not called with the present value on subscribing; a caller that needs it asks
    // current().
    Subscription observe(Handler handler) override {
        return handlers_.subscribe(std::move(handler));
    }

  private:
    void changed(const std::string& ns, const std::string& key, const sdbus::Variant& value) {
        // The portal announces changes of every setting through one signal, so unrelated keys are
        // dropped here.
        if (ns != colorSchemeNamespace || key != colorSchemeKey) {
            return;
        }
        const auto scheme = schemeOf(value);
        if (!scheme) {
            appearanceLogger.notice("ignored an unknown colour-scheme value");
            return;
        }
        // Stored before posting, so an observer whose own query fails still gets this value or a
        // newer one. The notice carries its own copy: 1 followed quickly by 2 is told as
        // preferDark, then preferLight, even if both were stored before the first notice ran.
        last_.store(*scheme);
        // A change that arrives while no main actor runs has nobody to tell.
        MainActor::postIfInstalled([this, scheme = *scheme] { handlers_.notify(scheme); });
    }

    // Atomic because the bus thread writes it while other threads may query.
    std::atomic<DesktopColorScheme> last_{DesktopColorScheme::noPreference};
    ObserverList<DesktopColorScheme> handlers_;
    // Last, so no change is heard before the rest is built.
    SettingsPortal portal_;
};

}  // namespace

SystemColorScheme& SystemColorScheme::live() {
    // Built on the first call, which is also when the portal starts being watched.
    static PortalColorScheme portal;
    return portal;
}

}  // namespace vorlo
