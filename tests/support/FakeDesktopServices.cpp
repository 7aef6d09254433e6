/*
 * Two small D-Bus services that let desktop code run against a session bus without a real desktop.
 * Each constructor claims the bus name, registers its object and starts an event loop on another
 * thread, where the method handlers run. The test thread changes settings or waits for recorded
 * calls, so the state shared by both threads is guarded by a mutex. The settings portal answers
 * reads and emits changes; the file manager queues calls until the test takes them.
 */
#include "support/FakeDesktopServices.hpp"

#include <algorithm>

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
            // The test is whether a value was set, not what it is: a stored 0 is answered as 0,
            // while an unset one falls through to the error below. The same goes for a stored
            // false in the next case.
            if (ns == "org.freedesktop.appearance" && key == "reduced-motion" && reducedMotion_) {
                return sdbus::Variant(*reducedMotion_);
            }
            if (ns == "org.gnome.desktop.interface" && key == "enable-animations" &&
                enableAnimations_) {
                return sdbus::Variant(*enableAnimations_);
            }
            // Sent to the caller as a D-Bus error reply, so an unset or unknown key looks like a
            // setting this portal does not have.
            throw sdbus::Error("org.freedesktop.portal.Error.NotFound", "no such setting");
        });
    object_->registerSignal("SettingChanged")
        .onInterface(settingsInterface)
        .withParameters<std::string, std::string, sdbus::Variant>();
    // The object is complete before the loop starts, so no request is handled with only some of
    // its methods registered.
    object_->finishRegistration();
    connection_->enterEventLoopAsync();
}

FakeSettingsPortal::~FakeSettingsPortal() {
    // Stops the loop before the members are destroyed. They go in reverse order of declaration,
    // the mutex first, and a handler still running would use it after its end.
    connection_->leaveEventLoop();
}

void FakeSettingsPortal::setColorScheme(std::uint32_t colorScheme) {
    {
        // The value is stored before the signal goes out, so a listener that reads again on the
        // signal gets the new one. The lock covers only the store and is not held while sending.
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
    // One handler serves both methods and records which was called. `method` is captured by value
    // since the loop variable ends with each pass; the literal it points to lives on. The second
    // argument of the call is ignored.
    for (const char* method : {"ShowItems", "ShowFolders"}) {
        object_->registerMethod(method)
            .onInterface(fileManagerInterface)
            .implementedAs(
                [this, method](const std::vector<std::string>& uris, const std::string&) {
                    std::lock_guard lock(mutex_);
                    calls_.emplace_back(method, uris);
                    changed_.notify_all();
                });
    }
    object_->finishRegistration();
    connection_->enterEventLoopAsync();
}

FakeFileManager::~FakeFileManager() {
    connection_->leaveEventLoop();
}

std::vector<std::string> FakeFileManager::waitForShowItems(std::chrono::milliseconds timeout) {
    return waitFor("ShowItems", timeout);
}

std::vector<std::string> FakeFileManager::waitForShowFolders(std::chrono::milliseconds timeout) {
    return waitFor("ShowFolders", timeout);
}

std::vector<std::string> FakeFileManager::waitFor(const std::string& method,
                                                  std::chrono::milliseconds timeout) {
    // The lock is held whenever `call` looks through the list, both inside wait_for and after it,
    // so the iterator found below stays valid until the erase.
    std::unique_lock lock(mutex_);
    const auto call = [&] {
        return std::find_if(calls_.begin(), calls_.end(),
                            [&](const auto& made) { return made.first == method; });
    };
    // The condition is checked before sleeping, so a call that came in earlier is returned at
    // once. On time-out the result is empty, just as for a call that carried no URIs.
    if (!changed_.wait_for(lock, timeout, [&] { return call() != calls_.end(); })) {
        return {};
    }
    const auto found = call();
    auto uris = found->second;
    // Each call is handed out once, oldest first for its method. With ShowFolders(a) then
    // ShowItems(b) queued, waiting for "ShowItems" returns b and leaves a for a later wait.
    calls_.erase(found);
    return uris;
}

}  // namespace vorlo::testing
