#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/Utilities/MainTask.hpp"
#include "platform/Subscription/ObserverList.hpp"

namespace vorlo {

class UserDefaults;

// Whether the file managers show "Uninstall with Glimbrook": the app's entry
// in the services-status dictionary ("NSServicesStatus"), written here, and
// the flush that makes the desktop follow it (on this desktop: the file
// managers' entries installed or removed). Self-uninstall reads it and turns
// it off. Main actor.
class FinderServicePreference {
  public:
    using Flush = std::function<MainTask<bool>(bool enabled)>;

    static constexpr const char* statusDictionaryKey = "NSServicesStatus";

    // `defaults`: where the services-status dictionary lives; `flush`: makes
    // the desktop follow the wanted state, true on success.
    FinderServicePreference(UserDefaults& defaults, std::string statusKey, Flush flush);

    // The app's one instance, over the services-status file beside the app's
    // settings, flushing into the file managers' entries.
    static FinderServicePreference& shared();

    bool isEnabled() const { return isEnabled_; }
    bool isApplying() const { return isApplying_; }
    bool flushFailed() const { return flushFailed_; }
    Subscription subscribe(std::function<void()> changed);

    // "<bundle id> - Uninstall with Glimbrook - uninstallWithVorlo".
    static std::string statusKey(const std::string& bundleID);
    // Only the context-menu flag is read; anything else reads as off.
    static bool isEnabled(const std::optional<nlohmann::json>& status, const std::string& key);
    static nlohmann::json entry(bool enabled);
    // Whether the app's entry is in the dictionary at all.
    bool hasEntry() const;

    void refresh();
    // Ignored while a change is being applied.
    MainTask<void> setEnabled(bool enabled);

  private:
    void publish(bool& member, bool value);

    UserDefaults& defaults_;
    std::string statusKey_;
    Flush flush_;
    bool isEnabled_ = false;
    bool isApplying_ = false;
    bool flushFailed_ = false;
    ObserverList<> observers_;
};

}  // namespace vorlo
