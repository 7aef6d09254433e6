#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/HelperConnection/HelperConnection.hpp"

using namespace vorlo;

namespace {

// A line far larger than the socket's buffer, read by a slow peer: the writer
// hears of every part the peer takes while the peer is still reading, not
// only once the whole line is gone, and the peer gets the whole line.
TEST(HelperChannel, ALongLineReportsEachPartThePeerTakesAsItGoes) {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    HelperChannel writer(fds[0]);
    HelperChannel reader(fds[1]);
    const std::string line(4 * 1024 * 1024, 'x');
    std::atomic<int> reported{0};
    std::thread sending([&] {
        EXPECT_TRUE(writer.writeLine(
            line, std::chrono::steady_clock::now() + std::chrono::minutes(2), [&] { ++reported; }));
    });
    // Half the line taken in small reads, slower than the writer writes:
    // the writer cannot have finished.
    std::size_t taken = 0;
    char buffer[16 * 1024];
    while (taken < line.size() / 2) {
        const ssize_t n = ::recv(reader.fd(), buffer, sizeof buffer, 0);
        ASSERT_GT(n, 0);
        taken += static_cast<std::size_t>(n);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const int reportedAtHalf = reported;
    const auto rest = reader.readLine(line.size());
    sending.join();
    EXPECT_GE(reportedAtHalf, 2);
    ASSERT_TRUE(rest);
    EXPECT_EQ(taken + rest->size(), line.size());
}

}  // namespace
