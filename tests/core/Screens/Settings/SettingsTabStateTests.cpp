/*
 * Drives SettingsTabState over the fixture's defaults and store, changing a setting through the
 * state and reading it back through the code that uses it, or straight from the defaults. Choices,
 * toggles and numbers are found by key or as the one row in their list, then handed back to the
 * state to be read or changed. The helper, start-up, schedule and removed-app rows depend on a
 * Stores value that points to objects owned by the test, so these are declared before the state
 * and outlive it. makeStore() must run first, because building the state dereferences the store.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <cerrno>

#include "core/Apps/PrivilegedHelperManager.hpp"
#include "core/Apps/PrivilegedHelperPreferenceStore.hpp"
#include "core/Developer/DevToolsStalenessOption.hpp"
#include "core/LargeFiles/LargeFileFilters.hpp"
#include "core/RemovedAppWatch/RemovedAppMonitor.hpp"
#include "core/Scheduling/ScheduledCleaningPreferenceStore.hpp"
#include "core/Scheduling/StartupPreferenceStore.hpp"
#include "core/Screens/ScreensStoreFixture.hpp"
#include "core/Screens/Settings/SettingsTabState.hpp"
#include "core/Screens/Shell/HelperPreference.hpp"
#include "core/Theme/AppearanceMode.hpp"

using namespace vorlo;

namespace {

// Adds a lookup by key to the fixture, so a test names a choice by its stored key and does not
// depend on the order of the rows.
class SettingsTab : public vorlo::testing::ScreensStoreFixture {
  protected:
    // Returns a reference to the element in the list, not a copy, so it must not be used after
    // that list is gone.
    static const SettingsTabState::ChoiceSetting& setting(const SettingsTabState& state,
                                                          const std::string& key) {
        for (const auto& candidate : state.choiceSettings()) {
            if (candidate.key == key) {
                return candidate;
            }
        }
        // An unknown key ends the test here: GoogleTest reports the uncaught exception as a
        // failure, with the key as its message. There is no element that could be returned
        // instead.
        throw std::out_of_range(key);
    }
};

TEST_F(SettingsTab, TheLargeFileSizeOffersTheSixThresholdsAndSelectsOnlyAStoredOne) {
    makeStore();
    SettingsTabState state(*defaults, *store);
    const auto& size = setting(state, "filter.largeFiles.size");
    // Joins the stored value and the visible label, so one comparison covers both and their order.
    // The last choice, for example, stores 1024 and reads "1 GB", giving "1024 1 GB".
    std::vector<std::string> labels;
    for (const auto& choice : size.choices) {
        labels.push_back(choice.value + " " + choice.label);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"5 5 MB", "50 50 MB", "100 100 MB", "250 250 MB",
                                                "500 500 MB", "1024 1 GB"}));
    EXPECT_EQ(state.selectedIndex(size), 2U);  // 100 MB while nothing is stored
    // Written to the defaults behind the state's back. The new index shows that the state follows
    // the defaults and does not keep the value it saw when it was built.
    defaults->setInteger("filter.largeFiles.size", 1024);
    EXPECT_EQ(state.selectedIndex(size), 5U);
    // 1000 lies between the choices 500 and 1024. It is not rounded to a neighbour, nor does it
    // fall back to the 100 MB used when nothing is stored: no choice is selected.
    defaults->setInteger("filter.largeFiles.size", 1000);
    EXPECT_EQ(state.selectedIndex(size), std::nullopt);

    // Written the moment it is chosen, where the Large Files scan reads it.
    state.choose(size, 3);
    // Index 3 is the 250 choice. The raw number and the typed reader are both checked, so key,
    // number format and reader have to agree.
    EXPECT_EQ(defaults->integerForKey("filter.largeFiles.size"), 250);
    EXPECT_EQ(LargeFileSizeThresholds::current(*defaults), LargeFileSizeThreshold::mb250);
}

TEST_F(SettingsTab, EveryOtherChoiceIsStoredWhereItsReaderLooks) {
    makeStore();
    SettingsTabState state(*defaults, *store);
    // The choices run system (0), light (1), dark (2). Index 2 is selected before anything has
    // been chosen.
    const auto& appearance = setting(state, "appearance.mode");
    EXPECT_EQ(state.selectedIndex(appearance), 2U);  // the window's dark default
    state.choose(appearance, 1);
    EXPECT_EQ(Appearance::current(*defaults), AppearanceMode::light);
    state.choose(appearance, 0);
    EXPECT_EQ(Appearance::current(*defaults), AppearanceMode::system);

    const auto& staleness = setting(state, kDevToolsStalenessThresholdKey);
    EXPECT_EQ(state.selectedIndex(staleness), 2U);  // 180 days
    // Index 5 stores 0 days. The reader has to tell that stored 0 from a missing value, since with
    // nothing stored the selection is 180 days.
    state.choose(staleness, 5);
    EXPECT_EQ(devToolsStalenessThresholdDays(*defaults), 0);
    state.choose(staleness, 3);
    EXPECT_EQ(devToolsStalenessThresholdDays(*defaults), 365);
    // An index past the end must neither be stored nor reset the setting, so the 365 from the step
    // before has to survive.
    state.choose(staleness, 99);  // no such choice: nothing changes
    EXPECT_EQ(devToolsStalenessThresholdDays(*defaults), 365);
}

TEST_F(SettingsTab, AnAccessCheckRunsOnceAtATimeAndPublishesTheAnswer) {
    // The answer is set before the state exists, so the state starts from "no access". The change
    // made further down must stay unseen until a check publishes it.
    fake.fullDiskAccess = false;
    makeStore();
    SettingsTabState state(*defaults, *store);
    EXPECT_FALSE(state.hasFullDiskAccess());
    fake.fullDiskAccess = true;  // granted in the system's settings meanwhile
    int done = 0;
    // The check does not finish inside the call: isChecking() is true right after it, and the
    // answer arrives once the actor has run.
    state.checkAccess([&] { ++done; });
    EXPECT_TRUE(state.isChecking());
    state.checkAccess([&] { ++done; });  // a second press while checking
    // Runs the work queued on the actor and sleeps between rounds so that work off this thread can
    // progress. The 500 rounds of 2 ms bound the wait to roughly a second, so a check that never
    // ends fails the expectation below and does not hang the test.
    for (int i = 0; i < 500 && state.isChecking(); ++i) {
        actor.runUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(state.isChecking());
    // Both presses passed a callback, yet the count is 1: a press during a running check is
    // dropped together with its callback.
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(state.hasFullDiskAccess());
}

// Keeps the login item in memory, so the test can read the registration directly. Registered and
// awaiting approval are the same state here.
struct FakeLoginItem final : LoginItemControlling {
    bool registered = false;
    bool isRegistered() const override { return registered; }
    bool isRegisteredOrAwaitingApproval() const override { return registered; }
    // Returns the value just assigned, so registering succeeds whenever it is asked for. An item
    // that stays unregistered in the test was therefore never asked to register.
    bool register_() override { return registered = true; }
    void unregister() override { registered = false; }
};

TEST_F(SettingsTab, ScheduleAndStartUpSwitchesGoThroughTheStoresTheAppReads) {
    makeStore();
    ScheduledCleaningPreferenceStore schedule(*defaults);
    auto login = std::make_shared<FakeLoginItem>();
    StartupPreferenceStore startup(*defaults, login);
    // Stores is filled by position: helper, start-up, schedule, removed-app monitor. A null or
    // omitted entry means the state has no such store to work with.
    SettingsTabState state(*defaults, *store, {nullptr, &startup, &schedule});
    int notices = 0;
    auto token = schedule.observePrefsChanged([&] { ++notices; });
    // Does for toggles what setting() does for choices, with the same exception for an unknown
    // key.
    auto toggle = [&](const std::string& key) -> const SettingsTabState::ToggleSetting& {
        for (const auto& candidate : state.toggleSettings()) {
            if (candidate.key == key) {
                return candidate;
            }
        }
        throw std::out_of_range(key);
    };

    // First of the two changes counted in notices. The store's own view and the raw key are both
    // read back, so the switch cannot merely look on.
    state.setOn(toggle("scheduledClean.enabled"), true);
    EXPECT_TRUE(schedule.isEnabled());
    EXPECT_TRUE(defaults->boolForKey("scheduledClean.enabled"));
    const auto& frequency = setting(state, "scheduledClean.frequency");
    EXPECT_EQ(state.selectedIndex(frequency), 1U);  // monthly
    // Index 0 is weekly, and the defaults hold it as the word "weekly", not as an index. This is
    // the second notice.
    state.choose(frequency, 0);
    EXPECT_EQ(schedule.frequency(), ScheduledCleaningFrequency::weekly);
    EXPECT_EQ(defaults->stringForKey("scheduledClean.frequency"), "weekly");
    EXPECT_EQ(notices, 2);  // the registrar re-arms its reminder each time

    // Launch at login and the hidden Dock icon need the menu-bar icon.
    state.setOn(toggle("startup.launchAtLogin"), true);
    EXPECT_FALSE(login->registered);
    state.setOn(toggle("startup.hideDockIcon"), true);
    EXPECT_FALSE(state.isOn(toggle("startup.hideDockIcon")));
    state.setOn(toggle("startup.showMenuBarIcon"), true);
    EXPECT_TRUE(StartupPreferenceStore::persistedShowsMenuBarIcon(*defaults));
    state.setOn(toggle("startup.launchAtLogin"), true);
    EXPECT_TRUE(login->registered);
    state.setOn(toggle("startup.hideDockIcon"), true);
    EXPECT_TRUE(StartupPreferenceStore::persistedHidesDockIcon(*defaults));
    // Turning the menu-bar icon off also takes back the hidden Dock icon, both in the stored value
    // and in what the switch shows.
    state.setOn(toggle("startup.showMenuBarIcon"), false);
    EXPECT_FALSE(StartupPreferenceStore::persistedHidesDockIcon(*defaults));
    EXPECT_FALSE(state.isOn(toggle("startup.hideDockIcon")));
}

TEST_F(SettingsTab, WhereTheDesktopCannotDoWhatASwitchAsksTheSwitchSaysWhy) {
    makeStore();
    auto login = std::make_shared<FakeLoginItem>();
    StartupPreferenceStore startup(*defaults, login);
    // Builds a fresh state for each combination of desktop abilities, passed in as functions so
    // that the answer does not depend on the desktop running the test. The text is returned as a
    // string by value and so outlives the local state.
    const auto caption = [&](bool tray, bool windowSystemHides = true,
                             const char* key = StartupPreferenceStore::hideDockIconKey) {
        SettingsTabState::Stores stores{nullptr, &startup};
        stores.desktopHasTray = [tray] { return tray; };
        stores.windowSystemHidesTaskbarEntry = [windowSystemHides] { return windowSystemHides; };
        SettingsTabState state(*defaults, *store, stores);
        for (const auto& toggle : state.toggleSettings()) {
            if (toggle.key == key) {
                return state.caption(toggle);
            }
        }
        // A missing switch gives a text that no expectation matches, so the failure shows what
        // went wrong.
        return std::string("(no switch)");
    };
    // The menu-bar icon is off throughout this test, so on a desktop that can hide the entry the
    // caption names that need. Where the desktop lacks a tray or cannot hide the entry, its own
    // limit is told instead.
    EXPECT_EQ(caption(true), "Needs the menu-bar icon.");
    EXPECT_EQ(caption(false),
              "This desktop shows no tray icons, so the window keeps its taskbar entry.");
    // A Wayland session: the window system keeps every window in its taskbar.
    EXPECT_EQ(caption(true, false),
              "This window system does not let apps leave the taskbar, so the window keeps its "
              "entry.");
    // The menu-bar switch itself: without a tray its icon cannot show, and
    // closing the window quits as with the switch off.
    const char* menuBar = StartupPreferenceStore::showMenuBarIconKey;
    EXPECT_EQ(caption(true, true, menuBar),
              "With it on, closing the window keeps Glimbrook running.");
    EXPECT_EQ(caption(false, true, menuBar),
              "This desktop shows no tray icons, so the icon does not show and closing the window "
              "quits Glimbrook.");
}

// The Settings switch of the privileged helper over the real preference
// store: a registration that fails leaves the switch off and says why, in
// this desktop's words, with what the user can do.
TEST_F(SettingsTab, AFailedHelperRegistrationLeavesTheSwitchOffAndSaysWhy) {
    makeStore();
    struct Case {
        std::optional<PlatformError> error;
        const char* says;
    };
    // Pairs what registering reports with a fragment of the text the user should see. The last
    // case reports no error while the status stays notRegistered: the missing error alone does not
    // count as success, and a reason is still given.
    const Case cases[] = {
        {PlatformError{VavezAppService::errorDomain, VavezAppService::unsupportedCode, "x"},
         "this system runs without systemd"},
        {PlatformError{VavezAppService::errorDomain, VavezAppService::notRootOwnedCode, "x"},
         "Ask an administrator to install Glimbrook for all users"},
        {PlatformError::posix(EACCES),
         "Ask an administrator to start Glimbrook with "
         "administrator rights"},
        {PlatformError{"systemctl", 1, "x"}, "or no administrator approved it"},
        {std::nullopt, "the helper’s service did not start"},
    };
    for (const Case& c : cases) {
        // Captured by reference, so the manager sees the status as it is when asked. In the first
        // half nothing changes it, which is what keeps the switch off.
        VavezAppService::Status status = VavezAppService::Status::notRegistered;
        PrivilegedHelperManager::Effects effects;
        effects.status = [&] { return status; };
        effects.registerService = [&] { return c.error; };
        effects.unregisterService = [] { return std::optional<PlatformError>(); };
        PrivilegedHelperManager manager(effects);
        PrivilegedHelperPreferenceStore helperStore(manager);
        ServiceHelperPreference helper(helperStore);
        SettingsTabState state(*defaults, *store, {&helper});

        state.setHelperEnabled(true);
        // The outcome is read only after the actor's queue is empty, here and after the other
        // switches below.
        actor.runUntilIdle();
        EXPECT_FALSE(state.isHelperEnabled()) << c.says;
        const std::string problem = state.helperProblem();
        EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
        // find() is case-sensitive, so both spellings are searched for.
        EXPECT_EQ(problem.find("mac"), std::string::npos) << problem;
        EXPECT_EQ(problem.find("Mac"), std::string::npos) << problem;
        // Switched off again: the reason goes with the failure.
        state.setHelperEnabled(false);
        actor.runUntilIdle();
        EXPECT_EQ(state.helperProblem(), "") << c.says;

        // Turned on where it can be: on, and nothing more to say.
        effects.registerService = [&] {
            status = VavezAppService::Status::enabled;
            return std::optional<PlatformError>();
        };
        PrivilegedHelperManager working(effects);
        PrivilegedHelperPreferenceStore workingStore(working);
        ServiceHelperPreference workingHelper(workingStore);
        SettingsTabState turnedOn(*defaults, *store, {&workingHelper});
        turnedOn.setHelperEnabled(true);
        actor.runUntilIdle();
        EXPECT_TRUE(turnedOn.isHelperEnabled());
        EXPECT_EQ(turnedOn.helperProblem(), "");
    }
}

TEST_F(SettingsTab, TheCustomIntervalShowsWithTheCustomFrequencyAndStaysInItsBounds) {
    makeStore();
    ScheduledCleaningPreferenceStore schedule(*defaults);
    SettingsTabState state(*defaults, *store, {nullptr, nullptr, &schedule});
    const auto& unit = setting(state, ScheduledCleaningPreferenceStore::customUnitKey);
    // The schedule is the one store given, and it brings exactly one number setting. ASSERT stops
    // the test before front() could be called on an empty list.
    ASSERT_EQ(state.numberSettings().size(), 1U);
    const auto& amount = state.numberSettings().front();
    // isShown() takes nothing but the setting, yet the same two references give the opposite
    // answer once the frequency changes. Visibility is worked out when asked.
    EXPECT_FALSE(SettingsTabState::isShown(unit));
    EXPECT_FALSE(SettingsTabState::isShown(amount));

    state.choose(setting(state, "scheduledClean.frequency"), 3);  // custom
    EXPECT_TRUE(SettingsTabState::isShown(unit));
    EXPECT_TRUE(SettingsTabState::isShown(amount));
    // Unit index 0 is days and 1 is weeks, so an untouched custom interval means every 2 weeks.
    EXPECT_EQ(state.selectedIndex(unit), 1U);  // weeks until chosen
    EXPECT_EQ(state.value(amount), 2);

    state.choose(unit, 0);
    EXPECT_EQ(schedule.customIntervalUnit(), CustomCleaningIntervalUnit::day);
    EXPECT_EQ(defaults->stringForKey(ScheduledCleaningPreferenceStore::customUnitKey), "day");
    // Given amount and stored amount, counted in days: 10 stays, 0 and -4 are raised to 1, and 400
    // is lowered to 365. The raw default is compared too, so the limit is applied before storing
    // and not just when reading.
    const std::pair<std::int64_t, std::int64_t> amounts[] = {{10, 10}, {0, 1}, {-4, 1}, {400, 365}};
    for (const auto& [given, stored] : amounts) {
        state.setValue(amount, given);
        EXPECT_EQ(schedule.customIntervalAmount(), stored) << given;
        EXPECT_EQ(defaults->integerForKey(ScheduledCleaningPreferenceStore::customAmountKey),
                  stored)
            << given;
    }
}

TEST_F(SettingsTab, TheRemovedAppWatchIsSwitchedThroughItsMonitor) {
    makeStore();
    RemovedAppMonitor::Effects effects;
    effects.managesLiveAgent = false;
    RemovedAppMonitor watcher(*defaults, effects);
    SettingsTabState state(*defaults, *store, {nullptr, nullptr, nullptr, &watcher});
    // With the monitor as the one store given, there is exactly one toggle, and front() is the
    // switch under test.
    ASSERT_EQ(state.toggleSettings().size(), 1U);
    const auto& toggle = state.toggleSettings().front();
    EXPECT_EQ(toggle.key, RemovedAppMonitor::settingKey);
    EXPECT_FALSE(state.isOn(toggle));
    state.setOn(toggle, true);
    EXPECT_TRUE(watcher.isEnabled());
    EXPECT_TRUE(defaults->boolForKey(RemovedAppMonitor::settingKey));
    state.setOn(toggle, false);
    EXPECT_FALSE(watcher.isEnabled());
    EXPECT_FALSE(defaults->boolForKey(RemovedAppMonitor::settingKey));
    // Switching off also brings the reported health to off, so it does not linger as a fault of a
    // watch nobody asked for.
    EXPECT_EQ(watcher.watcherHealth(), WatcherHealth::off);
}

}  // namespace
