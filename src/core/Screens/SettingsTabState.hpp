#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Utilities/MainTask.hpp"

namespace vorlo {

class HelperPreferenceSource;
class UserDefaults;
class VorloStore;

// The Settings tab: each stored setting of the app as one control, written the
// moment it is chosen through the same user defaults the rest of the app reads;
// the Full Disk Access state with its check; the privileged helper's switch.
class SettingsTabState {
  public:
    struct Choice {
        // The stored value as text ("100", "dark").
        std::string value;
        std::string label;
        friend bool operator==(const Choice&, const Choice&) = default;
    };

    // A setting chosen from a fixed list, stored under `key`.
    struct ChoiceSetting {
        std::string key;
        std::string title;
        std::string caption;
        // Stored as an integer (else as text).
        bool isInteger = false;
        // What reads while nothing is stored.
        std::string fallback;
        std::vector<Choice> choices;
    };

    // An on/off setting stored under `key`.
    struct ToggleSetting {
        std::string key;
        std::string title;
        std::string caption;
        bool fallback = false;
    };

    static constexpr const char* largeFileSizeKey = "filter.largeFiles.size";

    SettingsTabState(UserDefaults& defaults, VorloStore& store,
                     HelperPreferenceSource* helper = nullptr);

    // Every choice setting, in the order the tab shows them.
    static const std::vector<ChoiceSetting>& choiceSettings();
    static const std::vector<ToggleSetting>& toggleSettings();

    // The position of the stored value among the choices; nothing when the
    // stored value matches none of them.
    std::optional<std::size_t> selectedIndex(const ChoiceSetting& setting) const;
    void choose(const ChoiceSetting& setting, std::size_t index);
    bool isOn(const ToggleSetting& setting) const;
    void setOn(const ToggleSetting& setting, bool on);

    // ---- Full Disk Access ----
    bool hasFullDiskAccess() const;
    bool isChecking() const { return checking_; }
    // One access check unless one runs; `done` runs when it has ended.
    void checkAccess(std::function<void()> done = {});

    // ---- The privileged helper ----
    bool hasHelper() const { return helper_ != nullptr; }
    bool isHelperEnabled() const;
    bool helperNeedsApproval() const;
    void setHelperEnabled(bool enabled);

  private:
    MainTask<void> runAccessCheck(std::function<void()> done);

    UserDefaults& defaults_;
    VorloStore& store_;
    HelperPreferenceSource* helper_;
    bool checking_ = false;
    TaskScope tasks_;
};

}  // namespace vorlo
