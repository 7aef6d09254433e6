#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include <unistd.h>

#include "core/Utilities/SpawnedProcess.hpp"
#include "platform/KeyboardReaders/KeyboardReaders.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;

namespace vorlo {
namespace {

using testing::TempDir;

// A fixture input folder with a keyboard and a mouse (their capabilities in a
// fixture sysfs), and test processes that hold them open.
class KeyboardReadersTest : public ::testing::Test {
  protected:
    TempDir dir;
    std::string keyboard = dir.writeFile("dev/input/event7", "");
    std::string mouse = dir.writeFile("dev/input/event8", "");
    std::string other = dir.writeFile("dev/input/mice", "");

    void SetUp() override {
        Locations::setOverride("/dev/input", dir / "dev/input");
        Locations::setOverride("/sys/class/input", dir / "sys");
        // Letter keys (bit 30) on the keyboard; buttons only on the mouse.
        dir.writeFile("sys/event7/device/capabilities/key",
                      "1000000000007 ff9f207ac14057ff febeffdfffefffff fffffffffffffffe\n");
        dir.writeFile("sys/event8/device/capabilities/key", "1f0000 0 0 0 0\n");
    }

    std::shared_ptr<SpawnedProcess> holding(const std::string& device) {
        auto process = SpawnedProcess::start("/bin/sh", {"-c", "exec sleep 30 < '" + device + "'"});
        EXPECT_TRUE(process);
        return *process;
    }

    static bool lists(const std::vector<KeyboardReader>& readers, int pid) {
        return std::any_of(readers.begin(), readers.end(),
                           [pid](const auto& reader) { return reader.pid == pid; });
    }
};

TEST_F(KeyboardReadersTest, FindsTheProcessesHoldingAKeyboardOpenByName) {
    auto reading = holding(keyboard);
    auto pointing = holding(mouse);
    const int readerPid = [&] {
        // The shell replaces itself with sleep; wait until it holds the device.
        for (int i = 0; i < 200; ++i) {
            auto found = LinuxKeyboardReaders().readers();
            if (found) {
                for (const auto& reader : *found) {
                    if (reader.name == "sleep") {
                        return reader.pid;
                    }
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }();
    ASSERT_NE(readerPid, 0);
    const auto found = LinuxKeyboardReaders().readers();
    ASSERT_TRUE(found);
    EXPECT_EQ(std::count_if(found->begin(), found->end(),
                            [](const auto& reader) { return reader.name == "sleep"; }),
              1);
    EXPECT_EQ(*LinuxKeyboardReaders::keyboardDevices(),
              std::vector<std::string>{fs::canonical(keyboard).string()});
    reading->terminate();
    pointing->terminate();
    reading->wait();
    pointing->wait();
    EXPECT_FALSE(lists(*LinuxKeyboardReaders().readers(), readerPid));
}

// A machine without input devices (no device folder, as in a container) and
// a device folder the user may not list fail each with its own reason.
TEST_F(KeyboardReadersTest, ADeviceFolderThatCannotBeListedSaysWhy) {
    Locations::setOverride("/dev/input", dir / "missing");
    auto found = LinuxKeyboardReaders().readers();
    ASSERT_FALSE(found);
    EXPECT_EQ(found.error(), KeyboardReaders::Failure::noInputDevices);

    Locations::setOverride("/dev/input", dir.writeFile("not-a-folder", ""));
    found = LinuxKeyboardReaders().readers();
    ASSERT_FALSE(found);
    EXPECT_EQ(found.error(), KeyboardReaders::Failure::noInputDevices);

    if (::geteuid() == 0) {
        GTEST_SKIP() << "root lists a folder whatever its mode; the refused listing needs a user";
    }
    const std::string locked = dir.makeDir("locked/input");
    dir.writeFile("locked/input/event3", "");
    fs::permissions(locked, fs::perms::owner_write);
    Locations::setOverride("/dev/input", locked);
    found = LinuxKeyboardReaders().readers();
    fs::permissions(locked, fs::perms::owner_all);
    ASSERT_FALSE(found);
    EXPECT_EQ(found.error(), KeyboardReaders::Failure::accessDenied);
}

}  // namespace
}  // namespace vorlo
