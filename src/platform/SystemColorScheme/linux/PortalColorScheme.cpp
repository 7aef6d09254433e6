#include <sdbus-c++/sdbus-c++.h>

#include <atomic>
#include <map>
#include <mutex>

#include "platform/Log/Log.hpp"
#include "platform/MainActor/MainActor.hpp"
#include "platform/SessionBus/linux/SessionBus.hpp"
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

constexpr const char* portalName = "org.freedesktop.portal.Desktop";
constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
constexpr const char* settingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* appearanceNamespace = "org.freedesktop.appearance";
constexpr const char* colorSchemeKey = "color-scheme";

const Log::Logger logger{"local.glimbrook.vavez.orvell.app", "appearance"};

// Portals older than version 2 wrap the value of Read in one more variant.
std::optional<DesktopColorScheme> schemeOf(sdbus::Variant value) {
    for (int depth = 0; depth < 3; ++depth) {
        if (value.containsValueOfType<std::uint32_t>()) {
            return desktopColorScheme(value.get<std::uint32_t>());
        }
        if (!value.containsValueOfType<sdbus::Variant>()) {
            return std::nullopt;
        }
        value = value.get<sdbus::Variant>();
    }
    return std::nullopt;
}

class PortalColorScheme final : public SystemColorScheme {
  public:
    PortalColorScheme() {
        sdbus::IConnection* bus = SessionBus::connection();
        if (bus == nullptr) {
            return;
        }
        try {
            proxy_ = sdbus::createProxy(*bus, portalName, portalPath);
            proxy_->uponSignal("SettingChanged")
                .onInterface(settingsInterface)
                .call([this](const std::string& ns, const std::string& key,
                             const sdbus::Variant& value) { changed(ns, key, value); });
            proxy_->finishRegistration();
        } catch (const sdbus::Error& error) {
            logger.notice("settings portal not watched: " + error.getMessage());
            proxy_.reset();
        }
    }

    DesktopColorScheme current() override {
        if (proxy_) {
            try {
                sdbus::Variant value;
                proxy_->callMethod("Read")
                    .onInterface(settingsInterface)
                    .withTimeout(std::chrono::milliseconds(800))
                    .withArguments(std::string(appearanceNamespace), std::string(colorSchemeKey))
                    .storeResultsTo(value);
                if (auto scheme = schemeOf(value)) {
                    last_.store(*scheme);
                }
            } catch (const sdbus::Error& error) {
                // No portal, or one without the key: keep the last answer.
                logger.notice("settings portal read failed: " + error.getMessage());
            }
        }
        return last_.load();
    }

    Subscription observe(Handler handler) override {
        return handlers_.subscribe(std::move(handler));
    }

  private:
    void changed(const std::string& ns, const std::string& key, const sdbus::Variant& value) {
        if (ns != appearanceNamespace || key != colorSchemeKey) {
            return;
        }
        const auto scheme = schemeOf(value);
        if (!scheme) {
            logger.notice("ignored an unknown colour-scheme value");
            return;
        }
        last_.store(*scheme);
        // A change that arrives while no main actor runs has nobody to tell.
        MainActor::postIfInstalled([this, scheme = *scheme] { handlers_.notify(scheme); });
    }

    std::unique_ptr<sdbus::IProxy> proxy_;
    std::atomic<DesktopColorScheme> last_{DesktopColorScheme::noPreference};
    ObserverList<DesktopColorScheme> handlers_;
};

}  // namespace

SystemColorScheme& SystemColorScheme::live() {
    static PortalColorScheme portal;
    return portal;
}

}  // namespace vorlo
