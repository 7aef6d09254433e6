/*
 * Builds the Settings tab's controls as plain descriptors and moves values between them and
 * wherever each setting is kept. The constructor fills the lists of choices, switches and numbers,
 * leaving out settings whose store is null. A descriptor with its own `read` and `write` goes
 * through its store; a choice or switch without them uses the user defaults under its key. The
 * store callbacks hold raw pointers or references, so the stores must outlive this object. The
 * access check runs as a task guarded by `checking_`, and the helper calls tolerate a missing
 * helper.
 */
#include "core/Screens/Settings/SettingsTabState.hpp"

#include <algorithm>

#include "core/Developer/DevToolsStalenessOption.hpp"
#include "core/LargeFiles/LargeFileFilters.hpp"
#include "core/RemovedAppWatch/RemovedAppMonitor.hpp"
#include "core/Scheduling/ScheduledCleaningPreferenceStore.hpp"
#include "core/Scheduling/StartupPreferenceStore.hpp"
#include "core/Screens/Shell/HelperPreference.hpp"
#include "core/Screens/Shell/HelperRegistrationProblem.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Theme/AppearanceMode.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {

namespace {

// Titles, captions and choice labels pass through here while the constructor runs, so their text
// stays fixed for the object's life; the replacement lines in `caption` are looked up on each
// call.
std::string tr(const char* text) {
    return Bundle::localizedString(text);
}

// The stored value as text: an integer setting reads its number, a text
// setting its string; nothing while the key holds nothing usable.
std::optional<std::string> storedText(const UserDefaults& defaults,
                                      const SettingsTabState::ChoiceSetting& setting) {
    // Asking for the object first keeps an absent key apart from a stored number, so that
    // `selectedIndex` can apply the fallback.
    const auto value = defaults.object(setting.key);
    if (!value) {
        return std::nullopt;
    }
    // Choices hold their values as text, so the number is turned into the same decimal form: a
    // stored 100 becomes "100" and can equal a choice's value.
    if (setting.isInteger) {
        return std::to_string(defaults.integerForKey(setting.key));
    }
    return defaults.stringForKey(setting.key);
}

SettingsTabState::ChoiceSetting largeFileSize() {
    SettingsTabState::ChoiceSetting setting{SettingsTabState::largeFileSizeKey,
                                            tr("Large file size"),
                                            tr("The next Large Files scan uses this minimum size."),
                                            true,
                                            "100",
                                            {}};
    // Each value is the threshold's number in decimal. The fallback "100" has to equal one of
    // them, or nothing is selected while the key is empty.
    for (auto threshold : LargeFileSizeThresholds::allCases()) {
        setting.choices.push_back({std::to_string(static_cast<std::int64_t>(threshold)),
                                   LargeFileSizeThresholds::label(threshold)});
    }
    return setting;
}

SettingsTabState::ChoiceSetting appearance() {
    return {std::string(Appearance::settingKey),
            tr("Appearance"),
            tr("System follows the desktop’s light or dark style."),
            false,
            std::string(Appearance::windowDefault),
            {{"system", tr("System")}, {"light", tr("Light")}, {"dark", tr("Dark")}}};
}

SettingsTabState::ChoiceSetting staleness() {
    SettingsTabState::ChoiceSetting setting{
        kDevToolsStalenessThresholdKey,
        tr("Projects count as inactive after"),
        tr("Developer Tools marks build folders of projects untouched this long."),
        true,
        "180",
        {}};
    // Labels are matched to options by position alone, so the order here must follow
    // `allDevToolsStalenessOptions`, and there must be a label for every option: the loop does not
    // check the index against this array.
    const char* labels[] = {"30 days", "90 days", "180 days", "1 year", "2 years", "Never"};
    std::size_t index = 0;
    for (auto option : allDevToolsStalenessOptions) {
        setting.choices.push_back({std::to_string(rawValue(option)), tr(labels[index++])});
    }
    return setting;
}

// A choice among the cases of an enumeration a store keeps: each case by its
// raw value, read and written through the store's getter and setter.
template <class Value, class Parse, class Get, class Set>
SettingsTabState::ChoiceSetting storedEnumChoice(
    const char* key, std::string title, std::string caption, std::string fallback,
    std::initializer_list<std::pair<Value, const char*>> labels, Parse parse, Get get, Set set) {
    SettingsTabState::ChoiceSetting setting{key,   std::move(title),    std::move(caption),
                                            false, std::move(fallback), {}};
    for (const auto& [value, label] : labels) {
        setting.choices.push_back({std::string(rawValue(value)), tr(label)});
    }
    // Asks the store on each call, so a change made elsewhere shows at the next read. With `read`
    // set, `selectedIndex` takes this answer and looks at neither the defaults key nor the
    // fallback.
    setting.read = [get] { return std::string(rawValue(get())); };
    // Text that `parse` does not recognise is dropped and the store keeps its value. Choices made
    // above carry `rawValue` text, so `parse` must accept what `rawValue` produces.
    setting.write = [parse, set](const std::string& raw) {
        if (auto value = parse(raw)) {
            set(*value);
        }
    };
    return setting;
}

SettingsTabState::ChoiceSetting scheduleFrequency(ScheduledCleaningPreferenceStore& schedule) {
    return storedEnumChoice<ScheduledCleaningFrequency>(
        ScheduledCleaningPreferenceStore::frequencyKey, tr("Scheduled cleaning"),
        tr("How often safe items are cleaned while the schedule is on."), "monthly",
        {{ScheduledCleaningFrequency::weekly, "Weekly"},
         {ScheduledCleaningFrequency::monthly, "Monthly"},
         {ScheduledCleaningFrequency::quarterly, "Every 3 months"},
         {ScheduledCleaningFrequency::custom, "Custom"}},
        scheduledCleaningFrequencyFromRawValue, [&schedule] { return schedule.frequency(); },
        [&schedule](ScheduledCleaningFrequency value) { schedule.setFrequency(value); });
}

// Shared by the custom unit and the custom amount, so the two controls appear and disappear
// together.
bool isCustomFrequency(const ScheduledCleaningPreferenceStore& schedule) {
    return schedule.frequency() == ScheduledCleaningFrequency::custom;
}

// The custom interval's unit and amount, shown while the custom frequency is
// chosen.
SettingsTabState::ChoiceSetting customIntervalUnit(ScheduledCleaningPreferenceStore& schedule) {
    auto setting = storedEnumChoice<CustomCleaningIntervalUnit>(
        ScheduledCleaningPreferenceStore::customUnitKey, tr("Custom interval unit"), "", "week",
        {{CustomCleaningIntervalUnit::day, "Days"},
         {CustomCleaningIntervalUnit::week, "Weeks"},
         {CustomCleaningIntervalUnit::month, "Months"}},
        customCleaningIntervalUnitFromRawValue,
        [&schedule] { return schedule.customIntervalUnit(); },
        [&schedule](CustomCleaningIntervalUnit value) { schedule.setCustomIntervalUnit(value); });
    // Evaluated whenever `isShown` is called, so choosing another frequency shows or hides this
    // control without rebuilding the list.
    setting.shown = [&schedule] { return isCustomFrequency(schedule); };
    return setting;
}

// The bounds 1 and 365 are applied by `setValue`, not by the write callback, which passes on
// whatever it is given. The caption states the same bounds, so change them together.
SettingsTabState::NumberSetting customIntervalAmount(ScheduledCleaningPreferenceStore& schedule) {
    return {ScheduledCleaningPreferenceStore::customAmountKey,
            tr("Clean every"),
            tr("Counted in the unit chosen above, from 1 to 365."),
            1,
            365,
            [&schedule] { return schedule.customIntervalAmount(); },
            [&schedule](std::int64_t amount) { schedule.setCustomIntervalAmount(amount); },
            [&schedule] { return isCustomFrequency(schedule); }};
}

}  // namespace

// With empty `Stores` the tab has just the three choices kept in the user defaults, no switches,
// no numbers and no helper.
SettingsTabState::SettingsTabState(UserDefaults& defaults, VorloStore& store)
    : SettingsTabState(defaults, store, Stores{}) {}

SettingsTabState::SettingsTabState(UserDefaults& defaults, VorloStore& store, Stores stores)
    : defaults_(defaults),
      store_(store),
      helper_(stores.helper),
      desktopHasTray_(std::move(stores.desktopHasTray)),
      windowSystemHidesTaskbarEntry_(std::move(stores.windowSystemHidesTaskbarEntry)) {
    // The order of insertion is the order the tab shows. A schedule store adds two choices to
    // these three, making five, plus one number and one switch.
    choices_ = {largeFileSize(), appearance(), staleness()};
    if (auto* schedule = stores.schedule) {
        choices_.push_back(scheduleFrequency(*schedule));
        choices_.push_back(customIntervalUnit(*schedule));
        numbers_.push_back(customIntervalAmount(*schedule));
        // The callbacks copy the pointer. Capturing by reference would leave them pointing at a
        // local variable that is gone once the constructor returns.
        toggles_.push_back({ScheduledCleaningPreferenceStore::enabledKey,
                            tr("Clean safe items on a schedule"),
                            tr("Glimbrook reminds you when a clean is due and cleans safe items "
                               "when you open it."),
                            false, [schedule] { return schedule->isEnabled(); },
                            [schedule](bool on) { schedule->setEnabled(on); }});
    }
    if (auto* startup = stores.startup) {
        toggles_.push_back({StartupPreferenceStore::showMenuBarIconKey,
                            tr("Show Glimbrook in the menu bar"),
                            tr("With it on, closing the window keeps Glimbrook running."), false,
                            [startup] { return startup->showsMenuBarIcon(); },
                            [startup](bool on) { startup->setShowsMenuBarIcon(on); }});
        // `caption` recognises this switch and the menu-bar one by key and may replace the text
        // given here.
        toggles_.push_back({StartupPreferenceStore::hideDockIconKey, tr("Hide the Dock icon"),
                            tr("Needs the menu-bar icon."), false,
                            [startup] { return startup->hidesDockIcon(); },
                            [startup](bool on) { startup->setHidesDockIcon(on); }});
        toggles_.push_back({"startup.launchAtLogin", tr("Open at login"),
                            tr("Needs the menu-bar icon."), false,
                            [startup] { return startup->launchesAtLogin(); },
                            [startup](bool on) { startup->setLaunchesAtLogin(on); }});
    }
    if (auto* watcher = stores.watcher) {
        toggles_.push_back({RemovedAppMonitor::settingKey,
                            tr("Review leftovers when an app is deleted"),
                            tr("A background watcher notices apps deleted outside Glimbrook and "
                               "offers their leftovers for review."),
                            false, [watcher] { return watcher->isEnabled(); },
                            [watcher](bool on) { watcher->setEnabled(on); }});
    }
}

// Brings the amount within bounds before writing: for 1 to 365, 0 is written as 1 and 400 as 365.
// The minimum must not exceed the maximum, as `std::clamp` requires.
void SettingsTabState::setValue(const NumberSetting& setting, std::int64_t value) {
    setting.write(std::clamp(value, setting.minimum, setting.maximum));
}

// The fallback stands in for an absent value, not for an unknown one. With no large file size
// stored, "100" is searched for; a stored appearance of "sepia" matches no choice and gives
// nothing.
std::optional<std::size_t> SettingsTabState::selectedIndex(const ChoiceSetting& setting) const {
    const std::string value =
        setting.read ? setting.read() : storedText(defaults_, setting).value_or(setting.fallback);
    for (std::size_t i = 0; i < setting.choices.size(); ++i) {
        if (setting.choices[i].value == value) {
            return i;
        }
    }
    return std::nullopt;
}

// An index past the end is ignored. A setting's own writer comes first; otherwise `isInteger`
// picks the stored type, which must agree with how `storedText` reads it back.
void SettingsTabState::choose(const ChoiceSetting& setting, std::size_t index) {
    if (index >= setting.choices.size()) {
        return;
    }
    const std::string& value = setting.choices[index].value;
    if (setting.write) {
        setting.write(value);
    } else if (setting.isInteger) {
        // `std::stoll` throws on text that is not a number, so every choice of an integer setting
        // needs a numeric value; "180" is stored as 180.
        defaults_.setInteger(setting.key, std::stoll(value));
    } else {
        defaults_.setString(setting.key, value);
    }
}

bool SettingsTabState::isOn(const ToggleSetting& setting) const {
    if (setting.read) {
        return setting.read();
    }
    // Testing for the key first keeps a stored "off" from being taken for an absent value, which
    // reads as the fallback.
    return defaults_.object(setting.key) ? defaults_.boolForKey(setting.key) : setting.fallback;
}

void SettingsTabState::setOn(const ToggleSetting& setting, bool on) {
    if (setting.write) {
        setting.write(on);
        return;
    }
    defaults_.setBool(setting.key, on);
}

std::string SettingsTabState::caption(const ToggleSetting& setting) const {
    // Without a tray the menu-bar icon never shows: closing the window quits
    // as with the switch off, and the window keeps its entry so that it can
    // be found. The switches say why. (Asked each time the tab is read; the
    // app reads it again when a tray comes or goes.)
    const bool noTray = desktopHasTray_ && !desktopHasTray_();
    if (setting.key == StartupPreferenceStore::showMenuBarIconKey && noTray) {
        return tr(
            "This desktop shows no tray icons, so the icon does not show and closing the "
            "window quits Glimbrook.");
    }
    if (setting.key != StartupPreferenceStore::hideDockIconKey) {
        return setting.caption;
    }
    // The missing tray is tested before the window system, so when both apply the tray is the
    // reason given.
    if (noTray) {
        return tr("This desktop shows no tray icons, so the window keeps its taskbar entry.");
    }
    // A Wayland session leaves the taskbar to its compositor: the app cannot
    // take its window out of it.
    if (windowSystemHidesTaskbarEntry_ && !windowSystemHidesTaskbarEntry_()) {
        return tr(
            "This window system does not let apps leave the taskbar, so the window keeps "
            "its entry.");
    }
    return setting.caption;
}

bool SettingsTabState::hasFullDiskAccess() const {
    return store_.hasFullDiskAccess();
}

// While a check runs, a further call returns at once and its `done` is dropped, not queued.
void SettingsTabState::checkAccess(std::function<void()> done) {
    if (checking_) {
        return;
    }
    // Set before the task is spawned, so `isChecking` is already true and a second call is turned
    // away from this point on.
    checking_ = true;
    tasks_.spawn(runAccessCheck(std::move(done)));
}

// `done` is taken by value so that it lives in the coroutine across the suspension, after the
// caller's own copy may be gone.
MainTask<void> SettingsTabState::runAccessCheck(std::function<void()> done) {
    const bool granted = co_await store_.probeFullDiskAccess();
    store_.applyFullDiskAccess(granted);
    // Cleared after the result is applied and before `done` runs, so the callback sees the new
    // access state and can start another check itself.
    checking_ = false;
    if (done) {
        done();
    }
}

// Without a helper this reads as off, so `hasHelper` is what tells a missing helper from one
// switched off.
bool SettingsTabState::isHelperEnabled() const {
    return helper_ != nullptr && helper_->preference().isEnabled;
}

bool SettingsTabState::helperNeedsApproval() const {
    return helper_ != nullptr && helper_->preference().needsApproval;
}

// Derived afresh from the helper's current preference on each call; no message is kept here, and
// without a helper the text is empty.
std::string SettingsTabState::helperProblem() const {
    return helper_ != nullptr ? HelperRegistrationProblem::of(helper_->preference())
                              : std::string();
}

void SettingsTabState::setHelperEnabled(bool enabled) {
    if (helper_ != nullptr) {
        helper_->setEnabled(enabled);
    }
}

}  // namespace vorlo
