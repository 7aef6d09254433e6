#pragma once

#include <sys/un.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the app's local sockets share: a descriptor that closes itself, the
// socket address of a path, bounded waits, reads and writes, the check that
// the peer is this user, and the private folder the sockets live in.
namespace vorlo::LocalSocketIO {

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

bool socketAddress(const std::string& path, sockaddr_un& address);
// Waits for `events` on `fd` until `deadline`; false on time-out or error.
bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline);
bool writeAll(int fd, const std::string& data, std::chrono::steady_clock::time_point deadline);
// Reads until the peer closes its end; nothing when it sends more than `limit`
// bytes or stalls past the deadline.
std::optional<std::string> readAll(int fd, std::size_t limit,
                                   std::chrono::steady_clock::time_point deadline);
bool peerIsThisUser(int fd);
// The socket's folder exists as a real folder of this user, closed to others.
bool prepareFolder(const std::string& folder);
// A JSON list of texts; nothing for anything else.
std::optional<std::vector<std::string>> textList(const std::string& message);

}  // namespace vorlo::LocalSocketIO
