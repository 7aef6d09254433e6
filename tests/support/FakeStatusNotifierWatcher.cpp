/*
 * Serves the tray watcher interface on the session bus and records each item that registers. The
 * constructor builds the whole object before starting the event loop, whose thread then runs the
 * handlers. The handlers append to `items_` under `mutex_` and signal `changed_`, which wakes a
 * test thread blocked in `waitForItems`.
 */
#include "support/FakeStatusNotifierWatcher.hpp"

#include <sdbus-c++/sdbus-c++.h>

namespace vorlo::testing {
namespace {
constexpr const char* interfaceName = "org.kde.StatusNotifierWatcher";
constexpr const char* defaultItemPath = "/StatusNotifierItem";
}  // namespace

FakeStatusNotifierWatcher::FakeStatusNotifierWatcher() {
    connection_ = sdbus::createSessionBusConnection(interfaceName);
    object_ = sdbus::createObject(*connection_, "/StatusNotifierWatcher");
    object_->registerMethod("RegisterStatusNotifierItem")
        .onInterface(interfaceName)
        .implementedAs([this](const std::string& serviceOrPath) {
            // An item names its bus name, or only its object path on the
            // caller's connection.
            Item item{serviceOrPath, defaultItemPath};
            // A call from ":1.7" with "/Tray" is stored as {":1.7", "/Tray"}, while a plain bus
            // name is stored with the default item path.
            if (serviceOrPath.starts_with('/')) {
                item = {object_->getCurrentlyProcessedMessage()->getSender(), serviceOrPath};
            }
            {
                // The lock ends with this block, so neither the woken waiter nor the signal sent
                // below has to contend with it.
                std::lock_guard lock(mutex_);
                items_.push_back(item);
            }
            changed_.notify_all();
            object_->emitSignal("StatusNotifierItemRegistered")
                .onInterface(interfaceName)
                .withArguments(item.service);
        });
    object_->registerMethod("RegisterStatusNotifierHost")
        .onInterface(interfaceName)
        .implementedAs([](const std::string&) {});
    object_->registerProperty("RegisteredStatusNotifierItems")
        .onInterface(interfaceName)
        .withGetter([this] {
            std::lock_guard lock(mutex_);
            std::vector<std::string> services;
            for (const auto& item : items_) {
                services.push_back(item.service);
            }
            return services;
        });
    object_->registerProperty("IsStatusNotifierHostRegistered")
        .onInterface(interfaceName)
        .withGetter([] { return true; });
    object_->registerProperty("ProtocolVersion").onInterface(interfaceName).withGetter([] {
        return std::int32_t(0);
    });
    object_->registerSignal("StatusNotifierItemRegistered")
        .onInterface(interfaceName)
        .withParameters<std::string>();
    object_->registerSignal("StatusNotifierItemUnregistered")
        .onInterface(interfaceName)
        .withParameters<std::string>();
    object_->registerSignal("StatusNotifierHostRegistered").onInterface(interfaceName);
    // The interface is complete only from here on, so the event loop starts after it and no call
    // meets a half-registered object.
    object_->finishRegistration();
    connection_->enterEventLoopAsync();
}

FakeStatusNotifierWatcher::~FakeStatusNotifierWatcher() {
    // Stops the loop thread before the members go, since the handlers use `items_`, `changed_` and
    // `mutex_`, which are destroyed before the object and the connection.
    connection_->leaveEventLoop();
}

std::optional<FakeStatusNotifierWatcher::Item> FakeStatusNotifierWatcher::waitForItems(
    std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // The condition is tested before waiting, so items that registered earlier count. With count 1
    // and three items present, it returns at once with the third.
    if (!changed_.wait_for(lock, timeout, [&] { return items_.size() >= count; })) {
        return std::nullopt;
    }
    return items_.back();
}

std::size_t FakeStatusNotifierWatcher::registrations() {
    std::lock_guard lock(mutex_);
    return items_.size();
}

}  // namespace vorlo::testing
