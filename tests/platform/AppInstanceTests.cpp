/*
 * Tests how launches of the app find each other through a Unix socket. The first claim becomes
 * primary and owns a server; a later claim on the same path sends its arguments as a JSON array of
 * strings and waits for an answer. Because that wait blocks, the tests run the later claim on
 * another thread while the first one serves. The remaining tests cover stale sockets, refused
 * locations, malformed messages and a peer with another user id.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <future>
#include <thread>

#include "platform/AppInstance/AppInstance.hpp"
#include "support/TempDir.hpp"

using namespace vorlo;
using vorlo::testing::TempDir;

namespace {

// Returns a descriptor the caller must close, or -1. The zeroed address and the copy of one byte
// less keep the path terminated, so it has to fit sun_path.
int connectTo(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Serves the socket until `done` is ready, collecting what was handed over.
template <class T>
std::vector<std::vector<std::string>> serveUntil(AppInstanceServer& server, std::future<T>& done) {
    std::vector<std::vector<std::string>> received;
    while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        pollfd entry{server.fd(), POLLIN, 0};
        // The 20 ms timeout brings the loop back to check `done` even when no connection arrives.
        if (::poll(&entry, 1, 20) > 0) {
            for (auto& arguments : server.acceptPending()) {
                received.push_back(std::move(arguments));
            }
        }
    }
    return received;
}

}  // namespace

TEST(AppInstance, ALaterLaunchHandsItsArgumentsToTheRunningOneAndIsToldToEnd) {
    TempDir dir;
    // The "run" folder does not exist yet: claim creates it, and the mode check below requires it
    // to be closed to other users.
    const std::string socket = dir / "run/instance";
    auto first = AppInstance::claim(socket, {});
    ASSERT_EQ(first.role, AppInstance::Role::primary);
    ASSERT_TRUE(first.server);

    struct stat info {};
    ASSERT_EQ(::stat((dir / "run").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Quotes, a space and a non-ASCII letter show that the arguments survive encoding unchanged.
    const std::vector<std::string> arguments = {"glimbrook-vavez-orvell://removed-apps",
                                                "/Applications/My \"App\".app", "ü"};
    auto second =
        std::async(std::launch::async, [&] { return AppInstance::claim(socket, arguments).role; });
    const auto received = serveUntil(*first.server, second);
    EXPECT_EQ(second.get(), AppInstance::Role::handedOff);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received.front(), arguments);

    // The first instance ends: its socket goes, and the next launch takes over.
    first.server.reset();
    EXPECT_FALSE(std::filesystem::exists(socket));
    EXPECT_EQ(AppInstance::claim(socket, {}).role, AppInstance::Role::primary);
}

// A running instance that reaches its event loop late (busy, or just
// started) still gets the launch's request.
TEST(AppInstance, AHandOverWaitsForARunningInstanceThatAnswersLate) {
    TempDir dir;
    const std::string socket = dir / "run/instance";
    auto first = AppInstance::claim(socket, {});
    ASSERT_TRUE(first.server);
    auto second =
        std::async(std::launch::async, [&] { return AppInstance::claim(socket, {"late"}).role; });
    // The server is already listening, so the kernel can queue the connection while nobody accepts
    // it. The later claim has to keep waiting through this delay instead of giving up or taking
    // over.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const auto received = serveUntil(*first.server, second);
    EXPECT_EQ(second.get(), AppInstance::Role::handedOff);
    EXPECT_EQ(received, (std::vector<std::vector<std::string>>{{"late"}}));
}

TEST(AppInstance, ASocketLeftByADeadInstanceIsReplaced) {
    TempDir dir;
    const std::string folder = dir.makeDir("run");
    ::chmod(folder.c_str(), 0700);
    const std::string socket = folder + "/instance";
    {
        // Binding creates the socket file and closing the descriptor does not remove it. The path
        // then exists with nobody listening, which is what a crashed instance leaves behind.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);  // bound, never listened, never removed
    }
    auto claim = AppInstance::claim(socket, {"x"});
    EXPECT_EQ(claim.role, AppInstance::Role::primary);
}

TEST(AppInstance, UnsafePlacesAreRefusedSoTheAppRunsAlone) {
    TempDir dir;
    // A folder others can enter.
    const std::string open = dir.makeDir("open");
    ::chmod(open.c_str(), 0755);
    EXPECT_EQ(AppInstance::claim(open + "/instance", {}).role, AppInstance::Role::failed);
    // A symbolic link in place of the folder.
    const std::string real = dir.makeDir("real");
    ::chmod(real.c_str(), 0700);
    // The link's target has mode 0700 and would pass, so the link itself is the reason for the
    // refusal.
    std::filesystem::create_directory_symlink(real, dir / "link");
    EXPECT_EQ(AppInstance::claim(dir / "link/instance", {}).role, AppInstance::Role::failed);
    // Something that is not a socket at the socket's path is left alone.
    const std::string file = dir.writeFile("real/instance", "keep me");
    EXPECT_EQ(AppInstance::claim(file, {}).role, AppInstance::Role::failed);
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST(AppInstance, MalformedHandOversAreDroppedWithoutAnAnswer) {
    TempDir dir;
    const std::string socket = dir / "run/instance";
    auto claim = AppInstance::claim(socket, {});
    ASSERT_EQ(claim.role, AppInstance::Role::primary);
    // A message must be an array holding nothing but strings: one null drops the whole message,
    // including its good element.
    for (const std::string message : {"{\"a\":1}", "[1,2]", "not json", "[\"ok\", null]"}) {
        const int fd = connectTo(socket);
        ASSERT_GE(fd, 0);
        // One thread can play both sides because the connection and the short message wait in
        // kernel buffers. Shutting down the write side marks the end of the message while the
        // answer can still be read.
        ASSERT_EQ(::write(fd, message.data(), message.size()),
                  static_cast<ssize_t>(message.size()));
        ::shutdown(fd, SHUT_WR);
        EXPECT_TRUE(claim.server->acceptPending().empty()) << message;
        char answer[8];
        // Reading 0 bytes means the server closed the connection without answering.
        EXPECT_EQ(::read(fd, answer, sizeof answer), 0) << message;
        ::close(fd);
    }
}

TEST(AppInstance, AnotherUsersConnectionIsRefused) {
    // Changing to another user id in the child needs root.
    if (::getuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    TempDir dir;
    const std::string socket = dir / "run/instance";
    auto claim = AppInstance::claim(socket, {});
    ASSERT_EQ(claim.role, AppInstance::Role::primary);
    // Open the way on purpose, so only the peer check stands between them.
    ::chmod(dir.path().c_str(), 0755);
    ::chmod((dir / "run").c_str(), 0755);
    ::chmod(socket.c_str(), 0777);

    // The child reports through its exit code: 0 for a refusal, 2 if the user change failed, 3 if
    // it could not connect, 5 if it got an answer. Setup failures thus cannot pass for a refusal.
    const pid_t child = ::fork();
    if (child == 0) {
        // Only system calls from here on: this process was forked from a
        // threaded one.
        if (::setuid(65534) != 0) {
            ::_exit(2);
        }
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socket.c_str(), socket.size() + 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::_exit(3);
        }
        // The message is well formed, so its content gives no cause for rejection. The send leaves
        // out the terminating zero, and MSG_NOSIGNAL turns a closed peer into an error instead of
        // a fatal signal.
        const char message[] = "[\"glimbrook://removed-apps\"]";
        // The server may close first: a failed send is a refusal too.
        if (::send(fd, message, sizeof message - 1, MSG_NOSIGNAL) < 0) {
            ::_exit(0);
        }
        ::shutdown(fd, SHUT_WR);
        char answer[8];
        // Closed without an answer (a reset is fine too).
        ::_exit(::read(fd, answer, sizeof answer) <= 0 ? 0 : 5);
    }
    // Waiting for the child's connection matters: with an empty queue, acceptPending would return
    // nothing and the check would prove little.
    pollfd entry{claim.server->fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&entry, 1, 5000), 1);
    EXPECT_TRUE(claim.server->acceptPending().empty());
    int status = 0;
    ::waitpid(child, &status, 0);
    // The exit code has a meaning only if the child exited normally, not through a signal.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
