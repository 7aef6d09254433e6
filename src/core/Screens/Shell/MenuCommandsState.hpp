#pragma once

#include <string>
#include <vector>

namespace vorlo {

// What the main menu's items read.
struct MenuCommandInputs {
    bool hasCompletedOnboarding = false;
    bool isDeleting = false;
    bool isAnotherSheetOpen = false;
    bool isSelfUninstallPresented = false;
    bool isPreparingSelfUninstall = false;
    // A focused screen offers a find action.
    bool hasFindAction = false;
};

// One "switch to this tab" item: the tab's raw value (its English title) and
// its place in the keyboard order, 1...9 (Ctrl and that digit).
struct MenuTabItem {
    std::string tab;
    int position = 0;
    bool enabled = false;
    friend bool operator==(const MenuTabItem&, const MenuTabItem&) = default;
};

// Which items of the main menu can be chosen.
struct MenuCommandsState {
    bool settingsEnabled = false;
    bool uninstallEnabled = false;
    bool scanEverythingEnabled = false;
    bool findEnabled = false;
    bool quitEnabled = true;
    std::vector<MenuTabItem> tabItems;

    static MenuCommandsState make(const MenuCommandInputs& inputs);

    // The tabs that get a menu item, in order: the first three tabs, then the
    // review tabs. Browser Caches, Protection and Settings get none.
    static const std::vector<std::string>& keyboardTabs();
    static constexpr const char* settingsTab = "Settings";
};

}  // namespace vorlo
