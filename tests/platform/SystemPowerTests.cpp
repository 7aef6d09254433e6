/*
 * Runs SystemPower against a private message bus on which the tests themselves play the system
 * services. Each fake service has a connection of its own to that bus, so signals and property
 * reads travel between real connections. Wake signals arrive some time after they are sent, so the
 * tests poll for them and then wait a little longer for calls that must not come.
 */
#include <gtest/gtest.h>
#include <sdbus-c++/sdbus-c++.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/SystemPower/SystemPower.hpp"
#include "support/PrivateBus.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

using namespace std::chrono_literals;

// The login manager and the power-profiles service as a fake system bus
// carries them, and the app's power events read from that bus.
class SystemPowerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!bus.ready()) {
            GTEST_SKIP() << "needs dbus-daemon for a private bus";
        }
        // Reached only when the bus is up. A skip in SetUp also skips the test body, so no test
        // uses a null power.
        power = SystemPower::onBus(bus.address());
    }

    // A connection that owns `name` and serves `path` on it.
    struct Service {
        // Declared before the object, so it is destroyed after it: the object works through this
        // connection.
        std::unique_ptr<sdbus::IConnection> connection;
        std::unique_ptr<sdbus::IObject> object;
    };
    Service serve(const std::string& name, const std::string& path) {
        Service service;
        service.connection = sdbus::createSessionBusConnectionWithAddress(bus.address());
        // With an empty name the connection owns no well-known name, which is how the impostor
        // sends its signals.
        if (!name.empty()) {
            service.connection->requestName(name);
        }
        service.object = sdbus::createObject(*service.connection, path);
        return service;
    }
    static void prepareForSleep(Service& manager, bool sleeping) {
        manager.object->emitSignal("PrepareForSleep")
            .onInterface("org.freedesktop.login1.Manager")
            .withArguments(sleeping);
    }
    static bool waitFor(const std::function<bool()>& done) {
        // Waits at most about 3 seconds (300 times 10 ms) and returns early once the condition
        // holds.
        for (int i = 0; i < 300 && !done(); ++i) {
            std::this_thread::sleep_for(10ms);
        }
        return done();
    }

    testing::TempDir dir;
    // Built from the folder above and used by power below, so the order of these members matters
    // in both construction and destruction.
    testing::PrivateBus bus{dir.path()};
    std::unique_ptr<SystemPower> power;
};

TEST_F(SystemPowerTest, OnlyTheLoginManagersResumeCountsAsAWake) {
    std::atomic<int> wakes{0};
    auto observation = power->observeWake([&] { ++wakes; });
    ASSERT_NE(observation, nullptr);
    auto manager = serve("org.freedesktop.login1", "/org/freedesktop/login1");
    auto impostor = serve("", "/org/freedesktop/login1");

    prepareForSleep(manager, true);
    // Same path, interface and signal as the real resume; only the sender differs.
    prepareForSleep(impostor, false);
    prepareForSleep(manager, false);
    ASSERT_TRUE(waitFor([&] { return wakes > 0; }));
    // The wait above ends at the first wake. This pause gives a wrongly counted second one time to
    // show.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(wakes, 1) << "going to sleep and another sender's resume are not wakes";

    observation.reset();
    prepareForSleep(manager, true);
    prepareForSleep(manager, false);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(wakes, 1) << "no call once the observation ended";
}

TEST_F(SystemPowerTest, PowerSavingFollowsTheActiveProfile) {
    EXPECT_FALSE(power->isLowPowerModeEnabled()) << "no profiles service: not saving power";

    std::atomic<bool> saving{true};
    auto profiles = serve("net.hadess.PowerProfiles", "/net/hadess/PowerProfiles");
    profiles.object->registerProperty("ActiveProfile")
        .onInterface("net.hadess.PowerProfiles")
        .withGetter([&saving] { return std::string(saving ? "power-saver" : "balanced"); });
    profiles.object->finishRegistration();
    // The getter now runs on the connection's own thread, which is why the flag is atomic.
    profiles.connection->enterEventLoopAsync();

    EXPECT_TRUE(power->isLowPowerModeEnabled());
    saving = false;
    // No change signal was emitted, so this passes only if the profile is asked for again and not
    // remembered.
    EXPECT_FALSE(power->isLowPowerModeEnabled());
    // Stops the service thread while the flag that its getter holds by reference still exists.
    profiles.connection->leaveEventLoop();
}

}  // namespace
}  // namespace vorlo
