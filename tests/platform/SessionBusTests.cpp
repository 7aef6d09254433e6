#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/SessionBus/linux/SessionBus.hpp"
#include "support/TempDir.hpp"

namespace {

// Starts a bus daemon of its own and returns its address and process id.
std::pair<std::string, pid_t> startPrivateBus(const std::string& folder) {
    const std::string command =
        "dbus-daemon --session --fork --print-address=1 --print-pid=1 "
        "--address=unix:path=" +
        folder + "/bus";
    FILE* output = ::popen(command.c_str(), "r");
    if (output == nullptr) {
        return {};
    }
    char address[512] = {};
    char pid[32] = {};
    const bool read = std::fgets(address, sizeof address, output) != nullptr &&
                      std::fgets(pid, sizeof pid, output) != nullptr;
    ::pclose(output);
    if (!read) {
        return {};
    }
    std::string text(address);
    text.erase(text.find_last_not_of('\n') + 1);
    return {text, static_cast<pid_t>(std::atoi(pid))};
}

// Connects to a bus of its own, ends that bus and ends the process normally.
[[noreturn]] void loseTheBus(const std::string& folder) {
    const auto [address, daemon] = startPrivateBus(folder);
    if (address.empty() || daemon <= 0) {
        std::_Exit(3);
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    if (vorlo::SessionBus::connection() == nullptr) {
        std::_Exit(4);
    }
    ::kill(daemon, SIGTERM);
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
