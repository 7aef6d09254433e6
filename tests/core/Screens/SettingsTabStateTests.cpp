/*
 * Checks SettingsTabState where the list of choices is static: a setting is looked up by key
 * without a state, then passed to one to read or change the selection. The results are read from
 * the defaults or through the functions that use the setting. makeStore() runs before the state is
 * built, since the state is given the dereferenced store.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/Developer/DevToolsStalenessOption.hpp"
#include "core/LargeFiles/LargeFileFilters.hpp"
#include "core/Screens/ScreensStoreFixture.hpp"
#include "core/Screens/SettingsTabState.hpp"
#include "core/Theme/AppearanceMode.hpp"

using namespace vorlo;

namespace {

class SettingsTab : public vorlo::testing::ScreensStoreFixture {
  protected:
    // Needs no state, because choiceSettings() is called on the class. An unknown key throws,
    // which GoogleTest reports as a failure carrying that key.
    static const SettingsTabState::ChoiceSetting& setting(const std::string& key) {
        for (const auto& candidate : SettingsTabState::choiceSettings()) {
            if (candidate.key == key) {
                return candidate;
            }
        }
        throw std::out_of_range(key);
    }
};

TEST_F(SettingsTab, TheLargeFileSizeOffersTheSixThresholdsAndSelectsOnlyAStoredOne) {
    makeStore();
    SettingsTabState state(*defaults, *store);
    const auto& size = setting("filter.largeFiles.size");
    std::vector<std::string> labels;
    for (const auto& choice : size.choices) {
        // Value and label in one string, so a swapped label or a changed order fails the same
        // comparison.
        labels.push_back(choice.value + " " + choice.label);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"5 5 MB", "50 50 MB", "100 100 MB", "250 250 MB",
                                                "500 500 MB", "1024 1 GB"}));
    EXPECT_EQ(state.selectedIndex(size), 2U);  // 100 MB while nothing is stored
    defaults->setInteger("filter.largeFiles.size", 1024);
    EXPECT_EQ(state.selectedIndex(size), 5U);
    // Not one of the six values, so nothing is selected, not even the nearest choice, 1024.
    defaults->setInteger("filter.largeFiles.size", 1000);
    EXPECT_EQ(state.selectedIndex(size), std::nullopt);

    // Written the moment it is chosen, where the Large Files scan reads it.
    state.choose(size, 3);
    EXPECT_EQ(defaults->integerForKey("filter.largeFiles.size"), 250);
    EXPECT_EQ(LargeFileSizeThresholds::current(*defaults), LargeFileSizeThreshold::mb250);
}

TEST_F(SettingsTab, EveryOtherChoiceIsStoredWhereItsReaderLooks) {
    makeStore();
    SettingsTabState state(*defaults, *store);
    const auto& appearance = setting("appearance.mode");
    EXPECT_EQ(state.selectedIndex(appearance), 2U);  // the window's dark default
    state.choose(appearance, 1);
    EXPECT_EQ(Appearance::current(*defaults), AppearanceMode::light);
    state.choose(appearance, 0);
    EXPECT_EQ(Appearance::current(*defaults), AppearanceMode::system);

    const auto& staleness = setting(kDevToolsStalenessThresholdKey);
    EXPECT_EQ(state.selectedIndex(staleness), 2U);  // 180 days
    // Stores 0 days, which the reader must not mistake for an unset value and its 180 days.
    state.choose(staleness, 5);
    EXPECT_EQ(devToolsStalenessThresholdDays(*defaults), 0);
    state.choose(staleness, 3);
    EXPECT_EQ(devToolsStalenessThresholdDays(*defaults), 365);
    state.choose(staleness, 99);  // no such choice: nothing changes
    EXPECT_EQ(devToolsStalenessThresholdDays(*defaults), 365);
}

TEST_F(SettingsTab, AnAccessCheckRunsOnceAtATimeAndPublishesTheAnswer) {
    fake.fullDiskAccess = false;
    makeStore();
    SettingsTabState state(*defaults, *store);
    EXPECT_FALSE(state.hasFullDiskAccess());
    fake.fullDiskAccess = true;  // granted in the system's settings meanwhile
    int done = 0;
    state.checkAccess([&] { ++done; });
    EXPECT_TRUE(state.isChecking());
    // Ignored along with its callback, which is why done ends at 1 and not 2.
    state.checkAccess([&] { ++done; });  // a second press while checking
    // Lets the actor deliver the answer, with pauses for work off this thread. The limit of 500
    // rounds turns a check that never ends into a failure, not a hang.
    for (int i = 0; i < 500 && state.isChecking(); ++i) {
        actor.runUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(state.isChecking());
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(state.hasFullDiskAccess());
}

}  // namespace
