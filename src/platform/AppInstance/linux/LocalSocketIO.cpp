/*
 * Moves short messages over local sockets under a deadline and checks who is at the other end.
 * writeAll and readAll wait through waitFor before each transfer, so one deadline covers the whole
 * message, and textList turns received text into arguments. The functions share no state, and the
 * descriptors passed to them stay open.
 */
#include "platform/AppInstance/linux/LocalSocketIO.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/FileSystem/BoundedJSON.hpp"
#include "platform/Log/Log.hpp"

namespace vorlo::LocalSocketIO {

namespace {
const Log::Logger socketLogger{"local.glimbrook.vavez.orvell.app", "instance"};
}  // namespace

// Zero is a valid descriptor; only a negative one, such as the -1 that release() leaves behind,
// means there is nothing to close.
FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool socketAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The terminating NUL must fit too: with Linux's 108-byte sun_path, a path of 107 bytes passes
    // and one of 108 is refused.
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Waits for `events` on `fd` until `deadline`; false on time-out or error.
bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        // Recomputed on every pass, so an interrupted poll does not extend the wait. The cast
        // drops fractions: under one millisecond left counts as timed out.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        // poll also reports hang-ups and errors that were not asked for, so true can mean the next
        // send or recv will fail or find the end.
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

bool writeAll(int fd, const std::string& data, std::chrono::steady_clock::time_point deadline) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        if (!waitFor(fd, POLLOUT, deadline)) {
            return false;
        }
        // Without MSG_NOSIGNAL, a peer that has closed would raise SIGPIPE, which ends the process
        // by default, instead of returning an error.
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno != EINTR && errno != EAGAIN) {
            return false;
        }
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        }
    }
    return true;
}

// Reads until the peer closes its end; nothing when it sends more than `limit`
// bytes or stalls past the deadline.
std::optional<std::string> readAll(int fd, std::size_t limit,
                                   std::chrono::steady_clock::time_point deadline) {
    std::string data;
    char buffer[4096];
    for (;;) {
        if (!waitFor(fd, POLLIN, deadline)) {
            return std::nullopt;
        }
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n == 0) {
            return data;
        }
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return std::nullopt;
        }
        data.append(buffer, static_cast<std::size_t>(n));
        // Checked after appending, so data exceeds the limit by at most one buffer; exactly
        // `limit` bytes are still accepted.
        if (data.size() > limit) {
            return std::nullopt;
        }
    }
}

bool peerIsThisUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           credentials.uid == ::getuid();
}

// The socket's folder exists as a real folder of this user, closed to others.
bool prepareFolder(const std::string& folder) {
    // An existing folder is no failure here; the lstat check below decides whether it is
    // acceptable.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        socketLogger.error("cannot create " + folder + ": " + std::strerror(errno));
        return false;
    }
    struct stat info {};
    // lstat does not follow a symbolic link, so a link to a folder is refused. Mode 0755 gives 055
    // under the mask and fails; 0700 gives 0.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
        socketLogger.error(folder + " is not a private folder of this user; running alone");
        return false;
    }
    return true;
}

std::optional<std::vector<std::string>> textList(const std::string& message) {
    // Unparsable text becomes a JSON null and fails the array test, while "[]" yields an empty
    // list rather than nothing.
    const auto json = BoundedJSON::parse(message).value_or(nlohmann::json());
    if (!json.is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> arguments;
    for (const auto& item : json) {
        if (!item.is_string()) {
            return std::nullopt;
        }
        arguments.push_back(item.get<std::string>());
    }
    return arguments;
}

}  // namespace vorlo::LocalSocketIO
