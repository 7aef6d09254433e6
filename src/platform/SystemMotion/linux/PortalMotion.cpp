#include <atomic>
#include <cstdint>
#include <optional>

#include "platform/MainActor/MainActor.hpp"
#include "platform/SessionBus/linux/SettingsPortal.hpp"
#include "platform/Subscription/ObserverList.hpp"
#include "platform/SystemMotion/SystemMotion.hpp"

namespace vorlo {

namespace {

constexpr const char* appearanceNamespace = "org.freedesktop.appearance";
constexpr const char* reducedMotionKey = "reduced-motion";
constexpr const char* gnomeInterface = "org.gnome.desktop.interface";
constexpr const char* enableAnimationsKey = "enable-animations";

// The portal's own key: 0 no preference, 1 reduce; nothing for another value.
std::optional<bool> reducedMotionOf(const sdbus::Variant& value) {
    if (!value.containsValueOfType<std::uint32_t>()) {
        return std::nullopt;
    }
    const auto raw = value.get<std::uint32_t>();
    return raw <= 1 ? std::optional(raw == 1) : std::nullopt;
}

// GNOME's switch, which turns animations off.
std::optional<bool> animationsOf(const sdbus::Variant& value) {
    if (!value.containsValueOfType<bool>()) {
        return std::nullopt;
    }
    return value.get<bool>();
}

class PortalMotion final : public SystemMotion {
  public:
    PortalMotion()
        : portal_([this](const std::string& ns, const std::string& key,
                         const sdbus::Variant& value) { changed(ns, key, value); }) {}

    // A key the desktop does not have reads as its default: it asks for
    // nothing (an answer of the wrong type keeps the last one).
    bool reducesMotion() override {
        if (auto value = portal_.read(appearanceNamespace, reducedMotionKey)) {
            if (auto reduce = reducedMotionOf(*value)) {
                reducedMotion_.store(*reduce);
            }
        } else {
            reducedMotion_.store(false);
        }
        if (auto value = portal_.read(gnomeInterface, enableAnimationsKey)) {
            if (auto animations = animationsOf(*value)) {
                animations_.store(*animations);
            }
        } else {
            animations_.store(true);
        }
        return combined();
    }

    Subscription observe(Handler handler) override {
        return handlers_.subscribe(std::move(handler));
    }

  private:
    bool combined() const { return reducedMotion_.load() || !animations_.load(); }

    void changed(const std::string& ns, const std::string& key, const sdbus::Variant& value) {
        if (ns == appearanceNamespace && key == reducedMotionKey) {
            if (auto reduce = reducedMotionOf(value)) {
                reducedMotion_.store(*reduce);
            } else {
                return;
            }
        } else if (ns == gnomeInterface && key == enableAnimationsKey) {
            if (auto animations = animationsOf(value)) {
                animations_.store(*animations);
            } else {
                return;
            }
        } else {
            return;
        }
        // A change that arrives while no main actor runs has nobody to tell.
        MainActor::postIfInstalled([this, reduce = combined()] { handlers_.notify(reduce); });
    }

    std::atomic<bool> reducedMotion_{false};
    std::atomic<bool> animations_{true};
    ObserverList<bool> handlers_;
    // Last, so no change is heard before the rest is built.
    SettingsPortal portal_;
};

}  // namespace

SystemMotion& SystemMotion::live() {
    static PortalMotion portal;
    return portal;
}

}  // namespace vorlo
