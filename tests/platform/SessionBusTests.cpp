#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/SessionBus/linux/SessionBus.hpp"
#include "support/PrivateBus.hpp"
#include "support/TempDir.hpp"

namespace {

// Connects to a bus of its own, ends that bus and ends the process normally.
[[noreturn]] void loseTheBus(const std::string& folder) {
    vorlo::testing::PrivateBus bus(folder);
    if (!bus.ready()) {
        std::_Exit(3);
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    if (vorlo::SessionBus::connection() == nullptr) {
        std::_Exit(4);
    }
    bus.end();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::exit(0);
}

}  // namespace

// The session can end, or its bus restart, under a running app: the app logs
// the loss and goes on, and still ends normally.
TEST(SessionBus, LosingTheBusDoesNotEndTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    vorlo::testing::TempDir dir;
    EXPECT_EXIT(loseTheBus(dir.path()), ::testing::ExitedWithCode(0), "");
}
