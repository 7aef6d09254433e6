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
// hears of the parts the peer takes while the peer is still reading, not only
// once the whole line is gone; first while the peer reads a trickle that
// never frees room for more, then while it reads steadily. The peer gets the
// whole line.
TEST(HelperChannel, ALongLineReportsThePartsThePeerTakesAsItGoes) {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    HelperChannel writer(fds[0]);
    HelperChannel reader(fds[1]);
    const std::string line(4 * 1024 * 1024, 'x');
    std::atomic<int> reported{0};
    std::thread sending([&] {
        const bool written = writer.writeLine(
            line, std::chrono::steady_clock::now() + std::chrono::minutes(2), [&] { ++reported; });
        EXPECT_TRUE(written);
        if (!written) {
            ::shutdown(writer.fd(), SHUT_RDWR);  // the reader stops waiting
        }
    });
    std::size_t taken = 0;
    char buffer[16 * 1024];
    const auto take = [&](std::size_t bytes) {
        const ssize_t n = ::recv(reader.fd(), buffer, bytes, 0);
        ASSERT_GT(n, 0);
        taken += static_cast<std::size_t>(n);
    };
    take(8 * 1024);
    const int beforeTrickle = reported;
    for (int i = 0; i < 12; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        take(8 * 1024);
    }
    const int afterTrickle = reported;
    // Half the line in small reads, slower than the writer writes.
    while (taken < line.size() / 2) {
        take(sizeof buffer);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const int atHalf = reported;
    const auto rest = reader.readLine(line.size());
    sending.join();
    EXPECT_GE(afterTrickle - beforeTrickle, 2);
    EXPECT_GE(atHalf - afterTrickle, 2);
    ASSERT_TRUE(rest);
    EXPECT_EQ(taken + rest->size(), line.size());
}

}  // namespace
