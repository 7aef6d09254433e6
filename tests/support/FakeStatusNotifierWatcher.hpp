#pragma once

#include <chrono>
#include <condition_variable>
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

// The desktop's tray host as a status item sees it: the StatusNotifierWatcher
// (org.kde.StatusNotifierWatcher) on the test's session bus, with a host
// registered, recording every item that registers with it.
class FakeStatusNotifierWatcher {
  public:
    // Where a registered item answers.
    struct Item {
        std::string service;
        std::string path;
    };

    FakeStatusNotifierWatcher();
    ~FakeStatusNotifierWatcher();

    // Waits until `count` items have registered; the last one (nothing on
    // time-out).
    std::optional<Item> waitForItems(std::size_t count, std::chrono::milliseconds timeout);
    std::size_t registrations();

  private:
    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<sdbus::IObject> object_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Item> items_;
};

}  // namespace vorlo::testing
