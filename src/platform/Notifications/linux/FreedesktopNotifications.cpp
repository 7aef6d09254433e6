#include <sdbus-c++/sdbus-c++.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "platform/Log/Log.hpp"
#include "platform/Notifications/Notifications.hpp"
#include "platform/SessionBus/linux/SessionBus.hpp"

namespace vorlo {
namespace {

constexpr const char* serviceName = "org.freedesktop.Notifications";
constexpr const char* notificationsObject = "/org/freedesktop/Notifications";
constexpr const char* notificationsInterface = "org.freedesktop.Notifications";
constexpr const char* appName = "Glimbrook";
constexpr const char* desktopEntry = "local.glimbrook.vavez.orvell.app";

const Log::Logger notificationLogger{"local.glimbrook.vavez.orvell.app", "notifications"};

// org.freedesktop.Notifications on the session bus. The server numbers the
// notifications it shows; the app's identifiers are kept beside those numbers
// so that a later post replaces the one before and answers carry them.
class FreedesktopNotifications final : public Notifications {
  public:
    // Touches the bus first, so the process's connection is made before this
    // object and goes after it at exit: the proxy must never outlive it.
    FreedesktopNotifications() { SessionBus::connection(); }

    bool requestAuthorization() override { return proxy() != nullptr; }

    std::optional<PlatformError> post(const std::string& identifier,
                                      const NotificationContent& content) override {
        sdbus::IProxy* server = proxy();
        if (server == nullptr) {
            return PlatformError{"org.freedesktop.DBus.Error.ServiceUnknown", 1,
                                 "There is no notification service."};
        }
        std::vector<std::string> actions;
        for (const auto& action : content.actions) {
            actions.push_back(action.identifier);
            actions.push_back(action.title);
        }
        std::map<std::string, sdbus::Variant> hints;
        hints["desktop-entry"] = sdbus::Variant(std::string(desktopEntry));
        if (content.playsDefaultSound) {
            hints["sound-name"] = sdbus::Variant(std::string("message-new-instant"));
        }
        // The lock is never held while a call's answer is awaited: the bus
        // thread takes it for the signals it delivers meanwhile.
        std::uint32_t replaces = 0;
        {
            std::lock_guard lock(mutex_);
            for (const auto& [number, posted] : posted_) {
                if (posted == identifier) {
                    replaces = number;
                }
            }
        }
        try {
            std::uint32_t number = 0;
            server->callMethod("Notify")
                .onInterface(notificationsInterface)
                .withTimeout(std::chrono::seconds(5))
                .withArguments(std::string(appName), replaces, std::string(), content.title,
                               content.body, actions, hints, std::int32_t(-1))
                .storeResultsTo(number);
            std::lock_guard lock(mutex_);
            posted_.erase(replaces);
            posted_[number] = identifier;
        } catch (const sdbus::Error& error) {
            return PlatformError{error.getName(), 1, error.getMessage()};
        }
        return std::nullopt;
    }

    void setResponseHandler(ResponseHandler handler) override {
        proxy();
        std::lock_guard lock(mutex_);
        onResponse_ = std::move(handler);
    }

    void setClosedHandler(ClosedHandler handler) override {
        proxy();
        std::lock_guard lock(mutex_);
        onClosed_ = std::move(handler);
    }

  private:
    // Made on first use, so a notification server that starts after the app
    // is still found. The proxy is made without `mutex_`: once its first
    // signal is registered the bus thread may deliver that signal, holding
    // the bus's own lock, and wait for `mutex_`, while registering the next
    // signal needs the bus's lock.
    sdbus::IProxy* proxy() {
        std::lock_guard creating(creationMutex_);
        {
            std::lock_guard lock(mutex_);
            if (proxy_) {
                return proxy_.get();
            }
        }
        std::unique_ptr<sdbus::IProxy> made = makeProxy();
        std::lock_guard lock(mutex_);
        proxy_ = std::move(made);
        return proxy_.get();
    }

    std::unique_ptr<sdbus::IProxy> makeProxy() {
        sdbus::IConnection* bus = SessionBus::connection();
        if (bus == nullptr) {
            return nullptr;
        }
        try {
            auto made = sdbus::createProxy(*bus, serviceName, notificationsObject);
            made->uponSignal("ActionInvoked")
                .onInterface(notificationsInterface)
                .call([this](std::uint32_t number, const std::string& action) {
                    answered(number, action);
                });
            made->uponSignal("NotificationClosed")
                .onInterface(notificationsInterface)
                .call([this](std::uint32_t number, std::uint32_t) { closed(number); });
            made->finishRegistration();
            return made;
        } catch (const sdbus::Error& error) {
            notificationLogger.notice("notification service not reached: " + error.getMessage());
            return nullptr;
        }
    }

    void answered(std::uint32_t number, const std::string& action) {
        ResponseHandler handler;
        std::string identifier;
        {
            std::lock_guard lock(mutex_);
            auto found = posted_.find(number);
            if (found == posted_.end()) {
                return;  // another program's notification
            }
            identifier = found->second;
            handler = onResponse_;
        }
        if (handler) {
            handler(identifier, action);
        }
    }

    void closed(std::uint32_t number) {
        ClosedHandler handler;
        std::string identifier;
        {
            std::lock_guard lock(mutex_);
            auto found = posted_.find(number);
            if (found == posted_.end()) {
                return;
            }
            identifier = found->second;
            posted_.erase(found);
            handler = onClosed_;
        }
        if (handler) {
            handler(identifier);
        }
    }

    // Held while the proxy is made, so only one is; never taken by the bus
    // thread.
    std::mutex creationMutex_;
    std::mutex mutex_;
    std::unique_ptr<sdbus::IProxy> proxy_;
    std::map<std::uint32_t, std::string> posted_;
    ResponseHandler onResponse_;
    ClosedHandler onClosed_;
};

std::atomic<Notifications*> testingNotifications{nullptr};

}  // namespace

Notifications& Notifications::shared() {
    if (Notifications* replaced = testingNotifications.load()) {
        return *replaced;
    }
    // Never destroyed: its bus proxy must not outlive the session bus's own
    // static connection, which exit handlers may tear down first.
    static auto* live = new FreedesktopNotifications;
    return *live;
}

void Notifications::setSharedForTesting(Notifications* notifications) {
    testingNotifications.store(notifications);
}

}  // namespace vorlo
