#include "platform/HelperConnection/HelperConnection.hpp"

#include <fcntl.h>
#include <linux/sockios.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

#include "platform/AppInstance/linux/LocalSocketIO.hpp"
#include "platform/HelperConnection/RootOwnedPath.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/ProcessTable/ProcessTable.hpp"

#ifndef SO_PEERPIDFD
#define SO_PEERPIDFD 77
#endif

namespace vorlo {

namespace {

bool waitFor(int fd, short events, std::optional<std::chrono::steady_clock::time_point> deadline) {
    for (;;) {
        int timeout = -1;
        if (deadline) {
            // Rounded up: the wait never ends before the deadline.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                *deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return false;
            }
            timeout = static_cast<int>(std::min<long long>(left.count(), 1 << 30));
        }
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, timeout);
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

// The bytes written to the socket that its peer has not read yet, or nothing.
std::optional<int> unreadBytes(int fd) {
    int queued = 0;
    if (::ioctl(fd, SIOCOUTQ, &queued) != 0) {
        return std::nullopt;
    }
    return queued;
}

// Waits until the socket takes more, or the deadline. The socket says it has
// room only once its peer read most of what it holds: meanwhile `sent` hears
// of every part the peer reads, so a slow reader is seen reading.
bool waitForRoom(int fd, std::chrono::steady_clock::time_point deadline,
                 const std::function<void()>& sent) {
    constexpr auto look = std::chrono::milliseconds(250);
    std::optional<int> before = unreadBytes(fd);
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        const auto until = std::min(deadline, now + look);
        if (waitFor(fd, POLLOUT, until)) {
            return true;
        }
        if (std::chrono::steady_clock::now() < until || until == deadline) {
            return false;  // an error, or the deadline
        }
        const std::optional<int> queued = unreadBytes(fd);
        if (sent && queued && before && *queued < *before) {
            sent();
        }
        before = queued;
    }
}

}  // namespace

std::optional<HelperPeer> HelperPeer::of(int socketFD) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(socketFD, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        credentials.pid <= 0) {
        return std::nullopt;
    }
    HelperPeer peer;
    peer.uid = credentials.uid;
    peer.gid = credentials.gid;
    peer.pid = credentials.pid;
    // A descriptor of the very process that connected: while it stays valid
    // the pid cannot name another process.
    int pidfd = -1;
    length = sizeof pidfd;
    if (::getsockopt(socketFD, SOL_SOCKET, SO_PEERPIDFD, &pidfd, &length) != 0) {
        pidfd = -1;
    }
    const std::string folder = "/proc/" + std::to_string(peer.pid);
    const auto before = processStartTime(peer.pid);
    std::ifstream comm(folder + "/comm");
    std::getline(comm, peer.name);
    char target[4096];
    const ssize_t size = ::readlink((folder + "/exe").c_str(), target, sizeof target - 1);
    struct stat file {};
    const bool statted = size > 0 && ::stat((folder + "/exe").c_str(), &file) == 0;
    const auto after = processStartTime(peer.pid);
    bool alive = true;
    if (pidfd >= 0) {
        // Signal 0 only asks whether it still runs; another user's process
        // answers "not permitted", a process that ended "no such process".
        alive = ::syscall(SYS_pidfd_send_signal, pidfd, 0, nullptr, 0) == 0 || errno == EPERM;
        ::close(pidfd);
    }
    if (!before || !after || *before != *after || !alive) {
        return std::nullopt;
    }
    peer.startTime = *before;
    if (statted) {
        target[size] = '\0';
        peer.executablePath = target;
        peer.executableDevice = file.st_dev;
        peer.executableInode = file.st_ino;
    }
    return peer;
}

bool HelperPeer::seemsToRun(const std::string& installedPath) const {
    if (!executablePath.empty()) {
        return runsInstalledExecutable(installedPath);
    }
    const auto slash = installedPath.rfind('/');
    const std::string base =
        slash == std::string::npos ? installedPath : installedPath.substr(slash + 1);
    return !name.empty() && name == base.substr(0, 15);
}

bool HelperPeer::runsInstalledExecutable(const std::string& installedPath) const {
    struct stat installed {};
    if (executablePath.empty() || installedPath.empty() ||
        ::stat(installedPath.c_str(), &installed) != 0) {
        return false;
    }
    return S_ISREG(installed.st_mode) && installed.st_dev == executableDevice &&
           installed.st_ino == executableInode &&
           RootOwnedPath::holds(installed.st_uid, installed.st_mode);
}

HelperChannel::~HelperChannel() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

HelperChannel::HelperChannel(HelperChannel&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), pending_(std::move(other.pending_)) {}

HelperChannel& HelperChannel::operator=(HelperChannel&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
        pending_ = std::move(other.pending_);
    }
    return *this;
}

bool HelperChannel::writeLine(const std::string& line,
                              std::chrono::steady_clock::time_point deadline,
                              const std::function<void()>& sent) {
    // The line and its newline go out as they are: a long line is not copied
    // to add one byte. Each send takes only what the socket has room for at
    // once (a blocking send of a long line would return only when the peer
    // had taken all of it), so `sent` hears of every part the peer takes.
    const std::string_view parts[] = {line, "\n"};
    for (std::string_view data : parts) {
        while (!data.empty()) {
            if (!waitForRoom(fd_, deadline, sent)) {
                return false;
            }
            const ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN) {
                    continue;
                }
                return false;
            }
            data.remove_prefix(static_cast<std::size_t>(n));
            if (sent) {
                sent();
            }
        }
    }
    return true;
}

std::optional<std::string> HelperChannel::readLine(
    std::size_t maxBytes, std::optional<std::chrono::steady_clock::time_point> deadline) {
    // Only what arrived since the last look is searched for the newline.
    std::size_t searched = 0;
    for (;;) {
        if (const auto newline = pending_.find('\n', searched); newline != std::string::npos) {
            if (newline + 1 == pending_.size()) {
                // The usual case: the line is all that came; no copy of it.
                pending_.pop_back();
                return std::exchange(pending_, std::string());
            }
            std::string line = pending_.substr(0, newline);
            pending_.erase(0, newline + 1);
            return line;
        }
        searched = pending_.size();
        if (pending_.size() > maxBytes) {
            return std::nullopt;
        }
        if (!waitFor(fd_, POLLIN, deadline)) {
            return std::nullopt;
        }
        char buffer[65536];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (n <= 0) {
            return std::nullopt;
        }
        // A long line gets its whole room at once: growing step by step
        // would hold the old and the new copy together, again and again.
        if (pending_.size() + static_cast<std::size_t>(n) > sizeof buffer &&
            pending_.capacity() < maxBytes + sizeof buffer) {
            pending_.reserve(maxBytes + sizeof buffer);
        }
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
}

Expected<HelperChannel, std::string> HelperChannel::connect(const std::string& path) {
    sockaddr_un address{};
    if (!LocalSocketIO::socketAddress(path, address)) {
        return unexpected(std::string("socket path too long: ") + path);
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return unexpected(std::string("socket: ") + std::strerror(errno));
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const std::string reason = std::strerror(errno);
        ::close(fd);
        return unexpected("connect to " + path + ": " + reason);
    }
    return HelperChannel(fd);
}

namespace HelperSocket {

std::string defaultPath() {
    return Locations::resolve(systemPath);
}

std::optional<int> activated() {
    const char* pid = std::getenv("LISTEN_PID");
    const char* fds = std::getenv("LISTEN_FDS");
    if (pid == nullptr || fds == nullptr || std::atol(pid) != static_cast<long>(::getpid()) ||
        std::atoi(fds) < 1) {
        return std::nullopt;
    }
    constexpr int firstPassed = 3;
    ::fcntl(firstPassed, F_SETFD, FD_CLOEXEC);
    ::unsetenv("LISTEN_PID");
    ::unsetenv("LISTEN_FDS");
    ::unsetenv("LISTEN_FDNAMES");
    return firstPassed;
}

Expected<int, std::string> listenAt(const std::string& path) {
    // The socket is bound under a passing name and renamed into place once it
    // listens and any user may connect, so no client meets it half made:
    // refused before `listen`, or denied by the mode it had before `chmod`.
    const std::string passing = path + "." + std::to_string(::getpid());
    sockaddr_un address{};
    if (!LocalSocketIO::socketAddress(passing, address)) {
        return unexpected(std::string("socket path too long: ") + path);
    }
    struct stat existing {};
    if (::lstat(path.c_str(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode)) {
            return unexpected(path + " exists and is no socket");
        }
        ::unlink(path.c_str());
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return unexpected(std::string("socket: ") + std::strerror(errno));
    }
    ::unlink(passing.c_str());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(passing.c_str(), 0666) != 0 || ::listen(fd, 16) != 0 ||
        ::rename(passing.c_str(), path.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        ::close(fd);
        ::unlink(passing.c_str());
        return unexpected("listen at " + path + ": " + reason);
    }
    return fd;
}

}  // namespace HelperSocket

}  // namespace vorlo
