#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sdbus {
class IConnection;
class IObject;
}  // namespace sdbus

namespace vorlo::testing {

// The desktop's settings portal on the (private) session bus, answering
// "org.freedesktop.appearance" "color-scheme" and, once set, its
// "reduced-motion" and GNOME's "org.gnome.desktop.interface" "enable-animations".
class FakeSettingsPortal {
  public:
    explicit FakeSettingsPortal(std::uint32_t colorScheme);
    ~FakeSettingsPortal();
    // Changes the value and announces it as the portal does.
    void setColorScheme(std::uint32_t colorScheme);
    void setReducedMotion(std::uint32_t value);
    void setEnableAnimations(bool value);

  private:
    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<sdbus::IObject> object_;
    std::uint32_t colorScheme_;
    std::optional<std::uint32_t> reducedMotion_;
    std::optional<bool> enableAnimations_;
    std::mutex mutex_;
};

// A file manager on the session bus that records the items and folders it was
// asked to show.
class FakeFileManager {
  public:
    FakeFileManager();
    ~FakeFileManager();
    // Waits for the next "ShowItems" call and returns its URIs (nothing on time-out).
    std::vector<std::string> waitForShowItems(std::chrono::milliseconds timeout);
    // The same for "ShowFolders".
    std::vector<std::string> waitForShowFolders(std::chrono::milliseconds timeout);

  private:
    std::vector<std::string> waitFor(const std::string& method, std::chrono::milliseconds timeout);

    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<sdbus::IObject> object_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Method and URIs of each call not yet waited for.
    std::vector<std::pair<std::string, std::vector<std::string>>> calls_;
};

}  // namespace vorlo::testing
