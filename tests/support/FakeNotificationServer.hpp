#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sdbus {
class IConnection;
class IObject;
}  // namespace sdbus

namespace vorlo::testing {

// The desktop's notification server (org.freedesktop.Notifications) on the
// test's private session bus: records every Notify call and answers as the
// user would, by invoking an action or closing a notification.
class FakeNotificationServer {
  public:
    struct Notice {
        std::uint32_t id = 0;
        std::string appName;
        std::uint32_t replacesID = 0;
        std::string summary;
        std::string body;
        std::vector<std::string> actions;
        std::map<std::string, std::string> stringHints;
    };

    FakeNotificationServer();
    ~FakeNotificationServer();

    // Waits for the next notice shown (nothing on time-out).
    std::optional<Notice> waitForNotice(std::chrono::milliseconds timeout);
    // The user picks `action` of notice `id` ("default" for a click on it).
    void invokeAction(std::uint32_t id, const std::string& action);
    // The notice goes away without an action (dismissed).
    void close(std::uint32_t id);

  private:
    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<sdbus::IObject> object_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Notice> notices_;
    std::uint32_t nextID_ = 1;
};

}  // namespace vorlo::testing
