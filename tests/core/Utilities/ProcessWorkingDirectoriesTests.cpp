/*
 * Checks how process ids, working directories and program paths are read from a process table. A
 * fake table supplies the odd entries, and the second test asks the live system about the test
 * process itself.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "core/Utilities/ProcessWorkingDirectories.hpp"

using namespace vorlo;
namespace PWD = vorlo::ProcessWorkingDirectories;

TEST(ProcessWorkingDirectories, ReadsTheTableAndSkipsWhatCannotBeRead) {
    // The directory of pid 10 is folded to "/home/u/a/b/d". The one missing, the one that is "/"
    // and the one that is empty are left out of the set, although their pids are still listed. Pid
    // 0 is dropped from the list.
    FakeProcessTable table({
        {.pid = 10, .executablePath = "/usr/bin/zsh", .workingDirectory = "/home/u/a/./b//c/../d"},
        {.pid = 11, .executablePath = "", .workingDirectory = std::nullopt},  // another user's
        {.pid = 12, .executablePath = "/bin/x", .workingDirectory = "/"},
        {.pid = 13, .executablePath = "/bin/y", .workingDirectory = ""},
        {.pid = 0, .executablePath = "kernel", .workingDirectory = "/k"},
    });
    EXPECT_EQ(PWD::allProcessIDs(table), (std::vector<std::int32_t>{10, 11, 12, 13}));
    EXPECT_EQ(PWD::allDirectoriesIfReadable(table), (std::set<std::string>{"/home/u/a/b/d"}));
    EXPECT_EQ(PWD::currentWorkingDirectory(12, table), std::nullopt);
    EXPECT_EQ(PWD::currentWorkingDirectory(99, table), std::nullopt);
    EXPECT_EQ(PWD::executablePath(10, table), "/usr/bin/zsh");
    EXPECT_EQ(PWD::executablePath(11, table), std::nullopt);
    EXPECT_EQ(PWD::executablePath(4242, table), std::nullopt);  // gone

    // A table with no entries given cannot be read, and that must come back as no value, not as an
    // empty list.
    FakeProcessTable unreadable;
    EXPECT_EQ(PWD::allProcessIDs(unreadable), std::nullopt);
    EXPECT_EQ(PWD::allDirectoriesIfReadable(unreadable), std::nullopt);
}

TEST(ProcessWorkingDirectories, LiveTableSeesThisProcess) {
    auto pids = PWD::allProcessIDs();
    ASSERT_TRUE(pids.has_value());
    EXPECT_NE(std::find(pids->begin(), pids->end(), ::getpid()), pids->end());
    EXPECT_EQ(PWD::currentWorkingDirectory(::getpid()), std::filesystem::current_path().string());
    EXPECT_EQ(PWD::executablePath(::getpid()),
              std::filesystem::canonical("/proc/self/exe").string());
}
