#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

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

TEST(MemoryPressure, TheTriggerIsWrittenWholeToTheFirstFileThatTakesIt) {
    TempDir dir;
    const auto pressure = dir.writeFile("memory.pressure", "");
    const int fd = MemoryPressure::armTrigger({dir / "missing/memory.pressure", pressure});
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

}  // namespace
}  // namespace vorlo
