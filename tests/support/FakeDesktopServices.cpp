#include "support/FakeDesktopServices.hpp"

#include <sdbus-c++/sdbus-c++.h>

namespace vorlo::testing {
namespace {
constexpr const char* settingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* fileManagerInterface = "org.freedesktop.FileManager1";
}  // namespace

FakeSettingsPortal::FakeSettingsPortal(std::uint32_t colorScheme) : colorScheme_(colorScheme) {
    connection_ = sdbus::createSessionBusConnection("org.freedesktop.portal.Desktop");
    object_ = sdbus::createObject(*connection_, "/org/freedesktop/portal/desktop");
    object_->registerMethod("Read")
        .onInterface(settingsInterface)
        .implementedAs([this](const std::string& ns, const std::string& key) {
            std::lock_guard lock(mutex_);
            if (ns == "org.freedesktop.appearance" && key == "color-scheme") {
                return sdbus::Variant(colorScheme_);
            }
            if (ns == "org.freedesktop.appearance" && key == "reduced-motion" && reducedMotion_) {
                return sdbus::Variant(*reducedMotion_);
            }
            if (ns == "org.gnome.desktop.interface" && key == "enable-animations" &&
                enableAnimations_) {
                return sdbus::Variant(*enableAnimations_);
            }
            throw sdbus::Error("org.freedesktop.portal.Error.NotFound", "no such setting");
        });
    object_->registerSignal("SettingChanged")
        .onInterface(settingsInterface)
        .withParameters<std::string, std::string, sdbus::Variant>();
    object_->finishRegistration();
    connection_->enterEventLoopAsync();
}

FakeSettingsPortal::~FakeSettingsPortal() {
    connection_->leaveEventLoop();
}

void FakeSettingsPortal::setColorScheme(std::uint32_t colorScheme) {
    {
        std::lock_guard lock(mutex_);
        colorScheme_ = colorScheme;
    }
    object_->emitSignal("SettingChanged")
        .onInterface(settingsInterface)
        .withArguments(std::string("org.freedesktop.appearance"), std::string("color-scheme"),
                       sdbus::Variant(colorScheme));
}

void FakeSettingsPortal::setReducedMotion(std::uint32_t value) {
    {
        std::lock_guard lock(mutex_);
        reducedMotion_ = value;
    }
    object_->emitSignal("SettingChanged")
        .onInterface(settingsInterface)
        .withArguments(std::string("org.freedesktop.appearance"), std::string("reduced-motion"),
                       sdbus::Variant(value));
}

void FakeSettingsPortal::setEnableAnimations(bool value) {
    {
        std::lock_guard lock(mutex_);
        enableAnimations_ = value;
    }
    object_->emitSignal("SettingChanged")
        .onInterface(settingsInterface)
        .withArguments(std::string("org.gnome.desktop.interface"), std::string("enable-animations"),
                       sdbus::Variant(value));
}

FakeFileManager::FakeFileManager() {
    connection_ = sdbus::createSessionBusConnection(fileManagerInterface);
    object_ = sdbus::createObject(*connection_, "/org/freedesktop/FileManager1");
    object_->registerMethod("ShowItems")
        .onInterface(fileManagerInterface)
        .implementedAs([this](const std::vector<std::string>& uris, const std::string&) {
            std::lock_guard lock(mutex_);
            calls_.push_back(uris);
            changed_.notify_all();
        });
    object_->finishRegistration();
    connection_->enterEventLoopAsync();
}

FakeFileManager::~FakeFileManager() {
    connection_->leaveEventLoop();
}

std::vector<std::string> FakeFileManager::waitForShowItems(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, timeout, [this] { return !calls_.empty(); })) {
        return {};
    }
    auto first = calls_.front();
    calls_.erase(calls_.begin());
    return first;
}

}  // namespace vorlo::testing
