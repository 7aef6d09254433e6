#include <gtest/gtest.h>

#include <filesystem>

#include "core/Scheduling/StartupPreferenceStore.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

using Store = StartupPreferenceStore;

// A login item the test drives: what registering leaves behind.
class FakeLoginItem final : public LoginItemControlling {
  public:
    VavezAppService::Status status = VavezAppService::Status::notRegistered;
    VavezAppService::Status afterRegister = VavezAppService::Status::enabled;
    VavezAppService::Status afterUnregister = VavezAppService::Status::notRegistered;
    int registrations = 0;
    int unregistrations = 0;

    bool isRegistered() const override { return status == VavezAppService::Status::enabled; }
    bool isRegisteredOrAwaitingApproval() const override {
        return LoginItemRegistrar::hasLoginItem(status);
    }
    bool register_() override {
        ++registrations;
        status = afterRegister;
        return isRegistered();
    }
    void unregister() override {
        ++unregistrations;
        status = afterUnregister;
    }
};

class StartupPreferencesTest : public ::testing::Test {
  protected:
    testing::TempDir dir;
    UserDefaults defaults{dir / "defaults.json"};
    std::shared_ptr<FakeLoginItem> item = std::make_shared<FakeLoginItem>();
};

TEST_F(StartupPreferencesTest, TheFirstLaunchStoresTheMenuBarModeAndWithoutItTheDockIconShows) {
    defaults.setBool(Store::hideDockIconKey, true);
    Store::resolvePersistedModes(true, defaults);
    EXPECT_EQ(defaults.object(Store::showMenuBarIconKey), nlohmann::json(false));
    EXPECT_FALSE(Store::persistedHidesDockIcon(defaults));

    UserDefaults earlier(dir / "earlier.json");
    earlier.setBool(Store::hideDockIconKey, true);
    Store::resolvePersistedModes(false, earlier);
    EXPECT_TRUE(Store::persistedShowsMenuBarIcon(earlier));
    EXPECT_TRUE(Store::persistedHidesDockIcon(earlier));

    // Later launches keep the stored mode; with it off the Dock icon is
    // forced back on each time.
    Store::resolvePersistedModes(false, defaults);
    EXPECT_FALSE(Store::persistedShowsMenuBarIcon(defaults));
    defaults.setBool(Store::hideDockIconKey, true);
    Store::resolvePersistedModes(false, defaults);
    EXPECT_FALSE(Store::persistedHidesDockIcon(defaults));
}

TEST_F(StartupPreferencesTest, LaunchAtLoginNeedsTheMenuBarIcon) {
    Store off(defaults, item);
    EXPECT_FALSE(off.setLaunchesAtLogin(true));
    EXPECT_EQ(item->registrations, 0);
    EXPECT_FALSE(off.launchesAtLogin());

    defaults.setBool(Store::showMenuBarIconKey, true);
    Store on(defaults, item);
    EXPECT_TRUE(on.setLaunchesAtLogin(true));
    EXPECT_TRUE(on.launchesAtLogin());
    EXPECT_TRUE(Store(defaults, item).launchesAtLogin());
    EXPECT_TRUE(on.setLaunchesAtLogin(false));
    EXPECT_FALSE(on.launchesAtLogin());
}

TEST_F(StartupPreferencesTest, ALoginItemAwaitingApprovalIsNeitherOnNorYetOff) {
    defaults.setBool(Store::showMenuBarIconKey, true);
    Store store(defaults, item);
    item->afterRegister = VavezAppService::Status::requiresApproval;
    EXPECT_FALSE(store.setLaunchesAtLogin(true));
    EXPECT_FALSE(store.launchesAtLogin());

    item->afterUnregister = VavezAppService::Status::requiresApproval;
    EXPECT_FALSE(store.setLaunchesAtLogin(false));
    item->afterUnregister = VavezAppService::Status::notRegistered;
    EXPECT_TRUE(store.setLaunchesAtLogin(false));

    // Where the registry holds no login items: never on, always off.
    item->afterRegister = VavezAppService::Status::notFound;
    EXPECT_FALSE(store.setLaunchesAtLogin(true));
    EXPECT_TRUE(store.setLaunchesAtLogin(false));
    EXPECT_FALSE(store.launchesAtLogin());
}

// The system login item is the autostart entry of the live registry.
TEST_F(StartupPreferencesTest, TheSystemLoginItemIsTheAutostartEntry) {
    testing::ScopedEnv config("XDG_CONFIG_HOME", dir / "config");
    SystemdServiceRegistry registry;
    ServiceRegistry::setSharedForTesting(&registry);
    defaults.setBool(Store::showMenuBarIconKey, true);
    Store store(defaults, std::make_shared<SystemLoginItem>());
    EXPECT_FALSE(store.launchesAtLogin());
    EXPECT_TRUE(store.setLaunchesAtLogin(true));
    EXPECT_TRUE(
        std::filesystem::exists(dir / "config/autostart/local.glimbrook.vavez.orvell.app.desktop"));
    EXPECT_TRUE(store.setLaunchesAtLogin(false));
    EXPECT_FALSE(
        std::filesystem::exists(dir / "config/autostart/local.glimbrook.vavez.orvell.app.desktop"));
    ServiceRegistry::setSharedForTesting(nullptr);
}

}  // namespace
}  // namespace vorlo
