/*
 * Turns a snapshot of input flags into the enabled state of the menu items, built afresh on each
 * call, with the fixed tab list as the only data kept between calls.
 */
#include "core/Screens/Shell/MenuCommandsState.hpp"

namespace vorlo {

const std::vector<std::string>& MenuCommandsState::keyboardTabs() {
    static const std::vector<std::string> tabs = {"Overview", "App Caches", "Developer Tools",
                                                  "Large Files", "App Uninstaller"};
    return tabs;
}

MenuCommandsState MenuCommandsState::make(const MenuCommandInputs& inputs) {
    MenuCommandsState state;
    state.settingsEnabled = inputs.hasCompletedOnboarding;
    state.uninstallEnabled = inputs.hasCompletedOnboarding && !inputs.isAnotherSheetOpen &&
                             !inputs.isSelfUninstallPresented && !inputs.isPreparingSelfUninstall;
    state.scanEverythingEnabled = !inputs.isDeleting;
    state.findEnabled = inputs.hasFindAction;
    // Pre-increment makes positions start at 1: "Overview" gets 1 and "App Uninstaller" gets 5, so
    // reordering the list changes these digits.
    int position = 0;
    for (const auto& tab : keyboardTabs()) {
        state.tabItems.push_back({tab, ++position, inputs.hasCompletedOnboarding});
    }
    return state;
}

}  // namespace vorlo
