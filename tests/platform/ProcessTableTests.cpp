#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/ProcessTable/ProcessTable.hpp"

using vorlo::ProcessTable;

TEST(ProcessTable, LiveTableReadsThisProcess) {
    const auto& table = ProcessTable::live();
    auto self = table.process(::getpid());
    ASSERT_TRUE(self.has_value());
    EXPECT_EQ(self->uid, static_cast<int>(::getuid()));
    EXPECT_EQ(self->parentPid, ::getppid());
    EXPECT_EQ(self->executablePath, std::filesystem::read_symlink("/proc/self/exe").string());
    EXPECT_EQ(self->workingDirectory, std::filesystem::current_path().string());
    ASSERT_FALSE(self->arguments.empty());
    EXPECT_TRUE(table.isAlive(::getpid()));

    bool listed = false;
    for (const auto& p : table.processes()) {
        listed = listed || p.pid == ::getpid();
    }
    EXPECT_TRUE(listed);
}

TEST(ProcessTable, MissingProcessReadsAsNothing) {
    const auto& table = ProcessTable::live();
    EXPECT_FALSE(table.process(0).has_value());
    EXPECT_FALSE(table.process(-5).has_value());
    EXPECT_FALSE(table.isAlive(0));
    vorlo::FakeProcessTable fake({{.pid = 42, .name = "Safari"}});
    EXPECT_TRUE(fake.isAlive(42));
    EXPECT_FALSE(fake.isAlive(43));
}
