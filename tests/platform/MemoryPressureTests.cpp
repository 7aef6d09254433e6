#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "platform/Log/Log.hpp"
#include "platform/MemoryPressure/MemoryPressure.hpp"
#include "support/TempDir.hpp"

namespace vorlo {
namespace {

using testing::TempDir;

TEST(MemoryPressure, TheTriggerGoesOnTheSessionsCgroup) {
    struct Case {
        const char* selfCgroup;
        const char* mount;
        std::optional<std::string> file;
    };
    const std::string app =
        "0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-glimbrook-1.scope\n";
    for (const auto& c : std::vector<Case>{
             // The user's service manager holds the session's apps.
             {app.c_str(), "/sys/fs/cgroup",
              "/sys/fs/cgroup/user.slice/user-1000.slice/user@1000.service/memory.pressure"},
             // Started from a login session's scope: that scope.
             {"0::/user.slice/user-1000.slice/session-3.scope\n", "/sys/fs/cgroup",
              "/sys/fs/cgroup/user.slice/user-1000.slice/session-3.scope/memory.pressure"},
             // Another user's manager is no session of this one.
             {"0::/user.slice/user-1001.slice/user@1001.service/app.slice\n", "/sys/fs/cgroup",
              "/sys/fs/cgroup/user.slice/user-1001.slice/user@1001.service/app.slice/"
              "memory.pressure"},
             // A hybrid layout: the unified hierarchy's line among the others.
             {"4:memory:/x\n1:name=systemd:/\n0::/\n", "/sys/fs/cgroup/unified",
              "/sys/fs/cgroup/unified/memory.pressure"},
             // Only the older hierarchies, or no unified mount: none.
             {"4:memory:/x\n1:name=systemd:/\n", "/sys/fs/cgroup", std::nullopt},
             {app.c_str(), "", std::nullopt},
         }) {
        EXPECT_EQ(MemoryPressure::sessionPressureFile(c.selfCgroup, c.mount, 1000), c.file)
            << c.selfCgroup;
    }
}

// The kernel's pressure files are not at hand here: a file of the test's
// stands in for one.
TEST(MemoryPressure, TheTriggerIsWrittenWholeToTheFirstFileThatTakesIt) {
    TempDir dir;
    const auto pressure = dir.writeFile("memory.pressure", "");
    const int fd = MemoryPressure::armTrigger({dir / "missing/memory.pressure", pressure},
                                              [](int) { return true; });
    ASSERT_GE(fd, 0);
    ::close(fd);
    std::ifstream in(pressure, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), {}};
    // With its terminator: the kernel cuts the last byte otherwise.
    EXPECT_EQ(written, std::string(MemoryPressure::kTrigger) + '\0');
    EXPECT_EQ(MemoryPressure::armTrigger({dir / "missing"}), -1);
    MemoryPressure::Watch unarmed([] {}, [] { return -1; });
    EXPECT_FALSE(unarmed.isWatching());
}

// Only a file of the kernel's pressure file systems is armed: a user's
// regular file keeps its content, a FIFO is neither waited on nor armed,
// /dev/null is not taken for a trigger; nothing is watched, and one log line
// says so.
TEST(MemoryPressure, NoFileButOneOfTheKernelsPressureFilesIsArmed) {
    TempDir dir;
    const std::string regular = dir.writeFile("memory.pressure", "the user's own words\n");
    const std::string fifo = dir / "fifo.pressure";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& file : {regular, fifo, std::string("/dev/null")}) {
        SCOPED_TRACE(file);
        Log::Capture log;
        auto armed =
            std::async(std::launch::async, [&] { return MemoryPressure::armTrigger({file}); });
        if (armed.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Let a blocked open of the FIFO go before failing.
            const int unblock = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
            armed.wait();
            ::close(unblock);
            FAIL() << "arming waited on the file";
        }
        EXPECT_EQ(armed.get(), -1);
        std::vector<std::string> notWatched;
        for (const Log::Entry& entry : log.entries()) {
            if (entry.message.rfind("Glimbrook: memory pressure is not watched", 0) == 0) {
                notWatched.push_back(entry.message);
            }
        }
        ASSERT_EQ(notWatched.size(), 1u);
        EXPECT_NE(notWatched[0].find(file), std::string::npos) << notWatched[0];
    }
    std::ifstream in(regular, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's own words\n");

    // The kernel's own files pass the check: procfs here (this process's).
    const int own = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(own, 0);
    EXPECT_TRUE(MemoryPressure::isKernelPressureFile(own));
    ::close(own);
    const int regularFd = ::open(regular.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_FALSE(MemoryPressure::isKernelPressureFile(regularFd));
    ::close(regularFd);
}

}  // namespace
}  // namespace vorlo
