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
            if (ns != "org.freedesktop.appearance" || key != "color-scheme") {
                throw sdbus::Error("org.freedesktop.portal.Error.NotFound", "no such setting");
            }
            std::lock_guard lock(mutex_);
            return sdbus::Variant(colorScheme_);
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
