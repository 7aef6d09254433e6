/*
 * Checks which menu commands are enabled for a given set of inputs. The state is made in one call
 * from plain flags, so a case needs no store or window: it sets the flags that matter, leaves the
 * others at their defaults and reads the result.
 */
#include <gtest/gtest.h>

#include "core/Screens/Shell/MenuCommandsState.hpp"

using namespace vorlo;

// Find is on here because a find action is supplied, not because of the onboarding state; the
// cases of the next test supply none and expect it off.
TEST(MenuCommandsState, BeforeOnboardingOnlyScanFindAndQuitStayEnabled) {
    const auto state =
        MenuCommandsState::make({.hasCompletedOnboarding = false, .hasFindAction = true});
    EXPECT_FALSE(state.settingsEnabled);
    EXPECT_FALSE(state.uninstallEnabled);
    EXPECT_TRUE(state.scanEverythingEnabled);
    EXPECT_TRUE(state.findEnabled);
    EXPECT_TRUE(state.quitEnabled);
    for (const auto& item : state.tabItems) {
        EXPECT_FALSE(item.enabled) << item.tab;
    }
}

TEST(MenuCommandsState, EachStoreFlagDisablesItsItems) {
    struct Case {
        MenuCommandInputs inputs;
        bool uninstall;
        bool scan;
    };
    // After the plain first row, each row adds one flag. Deleting blocks only the scan, the other
    // three only the uninstall.
    const std::vector<Case> cases = {
        {{.hasCompletedOnboarding = true}, true, true},
        {{.hasCompletedOnboarding = true, .isDeleting = true}, true, false},
        {{.hasCompletedOnboarding = true, .isAnotherSheetOpen = true}, false, true},
        {{.hasCompletedOnboarding = true, .isSelfUninstallPresented = true}, false, true},
        {{.hasCompletedOnboarding = true, .isPreparingSelfUninstall = true}, false, true},
    };
    for (const auto& c : cases) {
        const auto state = MenuCommandsState::make(c.inputs);
        EXPECT_EQ(state.uninstallEnabled, c.uninstall);
        EXPECT_EQ(state.scanEverythingEnabled, c.scan);
        EXPECT_TRUE(state.settingsEnabled);
        EXPECT_FALSE(state.findEnabled);
    }
}

TEST(MenuCommandsState, TabItemsFollowTheKeyboardOrderWithSingleDigitPositions) {
    const auto state = MenuCommandsState::make({.hasCompletedOnboarding = true});
    const std::vector<MenuTabItem> expected = {{"Overview", 1, true},
                                               {"App Caches", 2, true},
                                               {"Developer Tools", 3, true},
                                               {"Large Files", 4, true},
                                               {"App Uninstaller", 5, true}};
    EXPECT_EQ(state.tabItems, expected);
    // Positions count from 1 and must stay single digits, so there is room for nine tabs at most.
    EXPECT_LE(MenuCommandsState::keyboardTabs().size(), 9u);
}
