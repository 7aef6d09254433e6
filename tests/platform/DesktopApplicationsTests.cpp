#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "core/Utilities/SpawnedProcess.hpp"
#include "platform/DesktopApplications/DesktopApplications.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/MemoryStatistics/MemoryStatistics.hpp"
#include "platform/ProcessTable/ProcessTable.hpp"
#include "support/AppBundleFixture.hpp"
#include "support/ScopedProcessTable.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;

namespace vorlo {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

// Test apps: copies of sleep that desktop entries in a fixture data folder
// start, so the live listing and the quit request work on real processes.
class DesktopApplicationsTest : public ::testing::Test {
  protected:
    TempDir dir;
    ScopedEnv data{"XDG_DATA_HOME", dir.makeDir("data")};

    void SetUp() override {
        Locations::setOverride("/usr/local/share/applications", dir / "none");
        Locations::setOverride("/usr/share/applications", dir / "none");
    }

    std::string app(const std::string& program, const std::string& extra) const {
        const std::string executable = dir / ("bin/" + program);
        fs::create_directories(dir / "bin");
        fs::copy_file("/bin/sleep", executable);
        dir.writeFile("data/applications/" + program + ".desktop",
                      "[Desktop Entry]\nType=Application\nName=" + program + " App\nExec=\"" +
                          executable + "\" %U\n" + extra);
        return executable;
    }
};

TEST_F(DesktopApplicationsTest, ListsTheUsersAppsByTheirEntriesAndAsksThemToQuit) {
    auto regular = SpawnedProcess::start(app("fakeeditor", ""), {"30"});
    auto agent = SpawnedProcess::start(app("fakeagent", "NoDisplay=true\n"), {"30"});
    ASSERT_TRUE(regular && agent);

    std::optional<RunningDesktopApp> editor;
    std::optional<RunningDesktopApp> background;
    for (int i = 0; i < 200 && !(editor && background); ++i) {
        for (const auto& entry : DesktopApplications::live().running()) {
            if (entry.localizedName == "fakeeditor App") {
                editor = entry;
            } else if (entry.localizedName == "fakeagent App") {
                background = entry;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Each app is listed once its process runs its own program.
    ASSERT_TRUE(editor && background);
    EXPECT_TRUE(editor->isRegular);
    EXPECT_FALSE(background->isRegular);

    EXPECT_NE(editor->process.startTime, 0u);

    // The same pid with another start is another process (the pid reused
    // after the listed app ended): it is not asked.
    RunningDesktopApp reused = *editor;
    reused.process.startTime += 1;
    EXPECT_FALSE(DesktopApplications::live().requestQuit(reused));
    reused.process.startTime = 0;  // not known: not asked either
    EXPECT_FALSE(DesktopApplications::live().requestQuit(reused));
    EXPECT_TRUE(ProcessTable::live().isAlive(editor->pid));

    EXPECT_TRUE(DesktopApplications::live().requestQuit(*editor));
    EXPECT_EQ((*regular)->wait(), SIGTERM);
    // Once it has ended, the listing's entry reaches nothing.
    EXPECT_FALSE(DesktopApplications::live().requestQuit(*editor));
    (*agent)->terminate();
    (*agent)->wait();
}

// A process as a listing would give it: its pid, its start and its handle.
RunningDesktopApp listed(int pid) {
    RunningDesktopApp app;
    app.pid = pid;
    app.process = ListedProcess::of(pid).value_or(ListedProcess{pid, 1, nullptr});
    return app;
}

TEST_F(DesktopApplicationsTest, NeverAsksAnotherUsersProcessItselfOrTheFirstProcessToQuit) {
    for (int pid : {1, static_cast<int>(::getpid()), 0, -5, 4'000'000 /* no such process */}) {
        EXPECT_FALSE(DesktopApplications::live().requestQuit(listed(pid))) << pid;
    }

    // A process of another user (started as "nobody" where this test may).
    if (::getuid() == 0 && ::access("/usr/bin/setpriv", X_OK) == 0) {
        auto other = SpawnedProcess::start("/usr/bin/setpriv", {"--reuid=65534", "--regid=65534",
                                                                "--clear-groups", "sleep", "30"});
        ASSERT_TRUE(other);
        for (int i = 0; i < 200 && ProcessTable::live().process((*other)->pid())->uid != 65534;
             ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_FALSE(DesktopApplications::live().requestQuit(listed((*other)->pid())));
        (*other)->terminate();
        (*other)->wait();
    }
}

// The apps of bundles are their main programs: the other programs a bundle
// holds (its agent, its helper, a tool the app starts) are no apps of their
// own. Read from a fixed process table, whose pids are not this machine's:
// nothing listed from it is ever signalled.
TEST_F(DesktopApplicationsTest, ABundlesAppIsItsMainProgramOnly) {
    const int me = static_cast<int>(::getuid());
    const auto app = testing::writeAppBundle(dir, "Applications/Glimbrook.app", "com.example.app",
                                             {}, std::string("Glimbrook"), "Glimbrook");
    const auto macOS = app + "/Contents/MacOS/";
    FakeProcessTable table({
        {.pid = 100, .parentPid = 1, .uid = me, .executablePath = macOS + "Glimbrook"},
        {.pid = 101, .parentPid = 1, .uid = me, .executablePath = macOS + "Glimbrook"},
        {.pid = 102, .parentPid = 1, .uid = me, .executablePath = macOS + "com.example.watch"},
        {.pid = 103, .parentPid = 100, .uid = me, .executablePath = macOS + "plist-reader"},
        {.pid = 104, .parentPid = 1, .uid = me + 1, .executablePath = macOS + "Glimbrook"},
    });
    testing::ScopedProcessTable fixed(table);
    std::vector<int> pids;
    for (const auto& running : DesktopApplications::live().running()) {
        pids.push_back(running.pid);
        EXPECT_EQ(running.localizedName, "Glimbrook");
        EXPECT_EQ(running.bundleIdentifier, "com.example.app");
        EXPECT_FALSE(running.process.handle);
        EXPECT_FALSE(DesktopApplications::live().requestQuit(running));
    }
    EXPECT_EQ(pids, (std::vector<int>{100, 101}));
}

TEST(MemoryStatisticsTest, ReadsFreeAndCompressedMemoryFromTheKernelsFigures) {
    TempDir dir;
    Locations::setOverride("/proc/meminfo",
                           dir.writeFile("meminfo",
                                         "MemTotal:  16000000 kB\nMemFree:   2048 kB\n"
                                         "Zswap:       10 kB\n"));
    auto figures = MemoryStatistics::read();
    ASSERT_TRUE(figures);
    EXPECT_EQ(figures->free, 2048U * 1024);
    EXPECT_EQ(figures->compressed, 10U * 1024);

    Locations::setOverride("/proc/meminfo", dir.writeFile("meminfo", "MemFree: 1 kB\n"));
    EXPECT_EQ(MemoryStatistics::read()->compressed, 0U);  // no compressor in use
    Locations::setOverride("/proc/meminfo", dir / "missing");
    EXPECT_FALSE(MemoryStatistics::read());
    EXPECT_GT(MemoryStatistics::physicalMemory(), 0U);
}

}  // namespace
}  // namespace vorlo
