#pragma once

#include <functional>
#include <memory>

#include "core/Scheduling/LoginItemRegistrar.hpp"

namespace vorlo {

class UserDefaults;

// The three start-up modes: the menu-bar (tray) icon ("startup.showMenuBarIcon",
// Bool; with it on, closing the last window does not quit), the hidden Dock
// icon ("startup.hideDockIcon", Bool; on Linux the window's taskbar entry),
// and launching at login (the login item, needs the menu-bar icon). Main actor.
class StartupPreferenceStore {
  public:
    static constexpr const char* showMenuBarIconKey = "startup.showMenuBarIcon";
    static constexpr const char* hideDockIconKey = "startup.hideDockIcon";

    // Once per launch, before anything reads the modes: a launch that finds
    // no menu-bar setting stores one (off for a fresh install, on for an
    // earlier one); without the menu-bar icon the Dock icon is never hidden.
    static void resolvePersistedModes(bool isFreshInstall, UserDefaults& userDefaults);
    // The stored modes; an absent key reads false.
    static bool persistedShowsMenuBarIcon(const UserDefaults& userDefaults);
    static bool persistedHidesDockIcon(const UserDefaults& userDefaults);
    // Whether the menu-bar icon shows: its setting is on and the desktop has
    // a tray to show it in. Without a tray the app behaves as with the
    // setting off, so it never runs on with no window and no icon.
    static bool menuBarIconShows(const UserDefaults& userDefaults, bool desktopHasTray);

    StartupPreferenceStore(UserDefaults& userDefaults,
                           std::shared_ptr<LoginItemControlling> loginItem,
                           std::function<void(bool hidesDockIcon)> applyDockPolicy = {});

    // The app's one store over the standard defaults and the system login
    // item, made on first use.
    static StartupPreferenceStore& shared();

    bool hidesDockIcon() const { return hidesDockIcon_; }
    bool showsMenuBarIcon() const { return showsMenuBarIcon_; }
    bool launchesAtLogin() const { return launchesAtLogin_; }
    // The action that shows or hides the Dock icon; kept for the caller, never
    // run by the store.
    const std::function<void(bool)>& applyDockPolicy() const { return applyDockPolicy_; }

    // Whether the wanted state now holds: turning it on needs the menu-bar
    // icon; a login item still awaiting approval is not yet off.
    bool setLaunchesAtLogin(bool enabled);

    // The Settings tab's switches, each stored at once. Without the menu-bar
    // icon the Dock icon is never hidden, so turning the icon off also shows
    // the Dock icon, and hiding it needs the menu-bar icon.
    void setShowsMenuBarIcon(bool shows);
    void setHidesDockIcon(bool hides);

  private:
    UserDefaults& ud_;
    std::shared_ptr<LoginItemControlling> loginItem_;
    std::function<void(bool)> applyDockPolicy_;
    bool hidesDockIcon_ = false;
    bool showsMenuBarIcon_ = false;
    bool launchesAtLogin_ = false;
};

}  // namespace vorlo
