/*
 * Keeps the start-up modes consistent between the stored defaults, the login item and the fields
 * the getters read. `resolvePersistedModes` has to run before a store is built, because the
 * constructor copies the stored modes once and only the setters change those copies afterwards.
 * The setters write the field and the default together and hold to the rule that a hidden Dock
 * icon needs the menu-bar icon.
 */
#include "core/Scheduling/StartupPreferenceStore.hpp"

#include <nlohmann/json.hpp>

#include "core/Utilities/ProcessCaches.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {
namespace {

std::unique_ptr<StartupPreferenceStore>& sharedInstance() {
    static std::unique_ptr<StartupPreferenceStore> instance;
    return instance;
}

// Destroys the shared store, so references taken from `shared()` end here; the next call builds a
// new one that reads the defaults and the login item afresh.
const ProcessCaches::Registration forgetStartupPreferences("the start-up preferences",
                                                           [] { sharedInstance().reset(); });

}  // namespace

void StartupPreferenceStore::resolvePersistedModes(bool isFreshInstall,
                                                   UserDefaults& userDefaults) {
    // Tests for a missing value rather than a false one, so a user's stored "off" survives. A
    // fresh install without the key stores false and goes on to the Dock check below; an earlier
    // install stores true and returns before it.
    if (!userDefaults.object(showMenuBarIconKey)) {
        userDefaults.setBool(showMenuBarIconKey, !isFreshInstall);
    }
    if (userDefaults.boolForKey(showMenuBarIconKey)) {
        return;
    }
    if (userDefaults.boolForKey(hideDockIconKey)) {
        userDefaults.setBool(hideDockIconKey, false);
    }
}

bool StartupPreferenceStore::persistedShowsMenuBarIcon(const UserDefaults& userDefaults) {
    return userDefaults.boolForKey(showMenuBarIconKey);
}

bool StartupPreferenceStore::menuBarIconShows(const UserDefaults& userDefaults,
                                              bool desktopHasTray) {
    return desktopHasTray && persistedShowsMenuBarIcon(userDefaults);
}

bool StartupPreferenceStore::persistedHidesDockIcon(const UserDefaults& userDefaults) {
    return userDefaults.boolForKey(hideDockIconKey);
}

StartupPreferenceStore::StartupPreferenceStore(UserDefaults& userDefaults,
                                               std::shared_ptr<LoginItemControlling> loginItem,
                                               std::function<void(bool)> applyDockPolicy)
    : ud_(userDefaults),
      loginItem_(std::move(loginItem)),
      applyDockPolicy_(std::move(applyDockPolicy)) {
    // Only the Dock key gets a registered default. The menu-bar key gets none, as
    // `resolvePersistedModes` tells a first launch by that key's absence.
    ud_.registerDefaults({{hideDockIconKey, false}});
    hidesDockIcon_ = ud_.boolForKey(hideDockIconKey);
    showsMenuBarIcon_ = ud_.boolForKey(showMenuBarIconKey);
    launchesAtLogin_ = loginItem_->isRegistered();
}

StartupPreferenceStore& StartupPreferenceStore::shared() {
    auto& instance = sharedInstance();
    if (!instance) {
        instance = std::make_unique<StartupPreferenceStore>(UserDefaults::standard(),
                                                            std::make_shared<SystemLoginItem>());
    }
    return *instance;
}

bool StartupPreferenceStore::setLaunchesAtLogin(bool enabled) {
    // Refused before the login item is touched. Turning it off is allowed whatever the icon's
    // state.
    if (enabled && !showsMenuBarIcon_) {
        return false;
    }
    if (enabled) {
        loginItem_->register_();
    } else {
        loginItem_->unregister();
    }
    // Read back from the login item instead of assumed, so a registration that did not take effect
    // shows as off.
    launchesAtLogin_ = loginItem_->isRegistered();
    if (enabled) {
        return launchesAtLogin_;
    }
    // Stricter than the field: with an item still awaiting approval, this returns false even when
    // `launchesAtLogin_` is false.
    return !loginItem_->isRegisteredOrAwaitingApproval();
}

void StartupPreferenceStore::setShowsMenuBarIcon(bool shows) {
    showsMenuBarIcon_ = shows;
    ud_.setBool(showMenuBarIconKey, shows);
    if (!shows && hidesDockIcon_) {
        setHidesDockIcon(false);
    }
}

void StartupPreferenceStore::setHidesDockIcon(bool hides) {
    // A refusal changes neither the field nor the default and reports nothing; callers see it by
    // reading `hidesDockIcon()` again.
    if (hides && !showsMenuBarIcon_) {
        return;
    }
    hidesDockIcon_ = hides;
    ud_.setBool(hideDockIconKey, hides);
}

}  // namespace vorlo
