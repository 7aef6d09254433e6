/*
 * A notification service on the session bus that keeps what it was sent and lets the test play the
 * user's part. Notify calls arrive on the event loop's thread and are queued under a mutex;
 * waitForNotice() takes them off on the test's thread, and the id in the notice can then be passed
 * to invokeAction() or close() to send the matching signal.
 */
#include "support/FakeNotificationServer.hpp"

#include <sdbus-c++/sdbus-c++.h>

namespace vorlo::testing {
namespace {
constexpr const char* interfaceName = "org.freedesktop.Notifications";
}

FakeNotificationServer::FakeNotificationServer() {
    connection_ = sdbus::createSessionBusConnection(interfaceName);
    object_ = sdbus::createObject(*connection_, "/org/freedesktop/Notifications");
    object_->registerMethod("Notify")
        .onInterface(interfaceName)
        .implementedAs([this](const std::string& appName, std::uint32_t replacesID,
                              const std::string&, const std::string& summary,
                              const std::string& body, const std::vector<std::string>& actions,
                              const std::map<std::string, sdbus::Variant>& hints, std::int32_t) {
            Notice notice{0, appName, replacesID, summary, body, actions, {}};
            for (const auto& [key, value] : hints) {
                // Hints of other types are dropped; reading one as a string would throw.
                if (value.containsValueOfType<std::string>()) {
                    notice.stringHints[key] = value.get<std::string>();
                }
            }
            std::lock_guard lock(mutex_);
            // A replacement keeps the id it names and uses up no new one: replacesID 7 gives id 7
            // and leaves nextID_ as it was. It is still queued as a notice of its own, so the test
            // sees both.
            notice.id = replacesID != 0 ? replacesID : nextID_++;
            notices_.push_back(notice);
            changed_.notify_all();
            return notice.id;
        });
    object_->registerSignal("ActionInvoked")
        .onInterface(interfaceName)
        .withParameters<std::uint32_t, std::string>();
    object_->registerSignal("NotificationClosed")
        .onInterface(interfaceName)
        .withParameters<std::uint32_t, std::uint32_t>();
    object_->finishRegistration();
    connection_->enterEventLoopAsync();
}

FakeNotificationServer::~FakeNotificationServer() {
    // Ends the handlers' thread while the mutex and the queue still exist.
    connection_->leaveEventLoop();
}

std::optional<FakeNotificationServer::Notice> FakeNotificationServer::waitForNotice(
    std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, timeout, [this] { return !notices_.empty(); })) {
        return std::nullopt;
    }
    // The oldest notice is copied out and removed, so successive waits return notices in order of
    // arrival.
    auto first = notices_.front();
    notices_.erase(notices_.begin());
    return first;
}

void FakeNotificationServer::invokeAction(std::uint32_t id, const std::string& action) {
    object_->emitSignal("ActionInvoked").onInterface(interfaceName).withArguments(id, action);
}

// Only sends the signal: the id is not checked against the notices received, and nothing in the
// queue changes.
void FakeNotificationServer::close(std::uint32_t id) {
    object_->emitSignal("NotificationClosed")
        .onInterface(interfaceName)
        .withArguments(id, std::uint32_t(2));
}

}  // namespace vorlo::testing
