#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Utilities/MainTask.hpp"

namespace vorlo {

class HelperPreferenceSource;
class RemovedAppMonitor;
class ScheduledCleaningPreferenceStore;
class StartupPreferenceStore;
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
        // A setting kept by a store of its own is read and written through
        // it (absent: the user defaults under `key`).
        std::function<std::string()> read;
        std::function<void(const std::string&)> write;
        // Shown only while this holds (absent: always).
        std::function<bool()> shown;
    };

    // A whole number within [minimum, maximum], kept by a store of its own.
    struct NumberSetting {
        std::string key;
        std::string title;
        std::string caption;
        std::int64_t minimum = 0;
        std::int64_t maximum = 0;
        std::function<std::int64_t()> read;
        std::function<void(std::int64_t)> write;
        std::function<bool()> shown;
    };

    // An on/off setting stored under `key`.
    struct ToggleSetting {
        std::string key;
        std::string title;
        std::string caption;
        bool fallback = false;
        std::function<bool()> read;
        std::function<void(bool)> write;
    };

    // The stores that keep some settings themselves; an absent one leaves
    // its settings out.
    struct Stores {
        HelperPreferenceSource* helper = nullptr;
        StartupPreferenceStore* startup = nullptr;
        ScheduledCleaningPreferenceStore* schedule = nullptr;
        RemovedAppMonitor* watcher = nullptr;
        // Whether the desktop shows tray icons; unset: it does.
        std::function<bool()> desktopHasTray;
        // Whether the window system lets the app hide its taskbar entry;
        // unset: it does.
        std::function<bool()> windowSystemHidesTaskbarEntry;
    };

    static constexpr const char* largeFileSizeKey = "filter.largeFiles.size";

    SettingsTabState(UserDefaults& defaults, VorloStore& store);
    SettingsTabState(UserDefaults& defaults, VorloStore& store, Stores stores);

    // Every choice setting and every switch, in the order the tab shows them.
    const std::vector<ChoiceSetting>& choiceSettings() const { return choices_; }
    const std::vector<ToggleSetting>& toggleSettings() const { return toggles_; }
    const std::vector<NumberSetting>& numberSettings() const { return numbers_; }

    // The position of the stored value among the choices; nothing when the
    // stored value matches none of them.
    std::optional<std::size_t> selectedIndex(const ChoiceSetting& setting) const;
    void choose(const ChoiceSetting& setting, std::size_t index);
    bool isOn(const ToggleSetting& setting) const;
    // The line under a switch, as things stand on this desktop now.
    std::string caption(const ToggleSetting& setting) const;
    void setOn(const ToggleSetting& setting, bool on);
    static bool isShown(const ChoiceSetting& setting) { return !setting.shown || setting.shown(); }
    static bool isShown(const NumberSetting& setting) { return !setting.shown || setting.shown(); }
    std::int64_t value(const NumberSetting& setting) const { return setting.read(); }
    // Out-of-range values are brought within the setting's bounds.
    void setValue(const NumberSetting& setting, std::int64_t value);

    // ---- Full Disk Access ----
    bool hasFullDiskAccess() const;
    bool isChecking() const { return checking_; }
    // One access check unless one runs; `done` runs when it has ended.
    void checkAccess(std::function<void()> done = {});

    // ---- The privileged helper ----
    bool hasHelper() const { return helper_ != nullptr; }
    bool isHelperEnabled() const;
    bool helperNeedsApproval() const;
    // Why the last attempt to turn it on failed and what the user can do;
    // empty while it did not fail.
    std::string helperProblem() const;
    void setHelperEnabled(bool enabled);

  private:
    MainTask<void> runAccessCheck(std::function<void()> done);

    UserDefaults& defaults_;
    VorloStore& store_;
    HelperPreferenceSource* helper_;
    std::function<bool()> desktopHasTray_;
    std::function<bool()> windowSystemHidesTaskbarEntry_;
    std::vector<ChoiceSetting> choices_;
    std::vector<ToggleSetting> toggles_;
    std::vector<NumberSetting> numbers_;
    bool checking_ = false;
    TaskScope tasks_;
};

}  // namespace vorlo
