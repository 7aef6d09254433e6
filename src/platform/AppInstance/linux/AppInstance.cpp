#include "platform/AppInstance/AppInstance.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/FileSystem/BoundedJSON.hpp"
#include "platform/Log/Log.hpp"

namespace vorlo {
namespace {

const Log::Logger logger{"local.glimbrook.vavez.orvell.app", "instance"};
constexpr auto ioDeadline = std::chrono::milliseconds(2000);
// A launch handing over waits longer for the answer: the running instance
// accepts only from its event loop, which a busy or just-started app reaches
// late, and a launch given up on would drop the user's request.
constexpr auto handOverDeadline = std::chrono::milliseconds(10000);
constexpr char acknowledgement[] = "ok\n";

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

bool socketAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Waits for `events` on `fd` until `deadline`; false on time-out or error.
bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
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
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        logger.error("cannot create " + folder + ": " + std::strerror(errno));
        return false;
    }
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
        logger.error(folder + " is not a private folder of this user; running alone");
        return false;
    }
    return true;
}

std::optional<std::vector<std::string>> parseArguments(const std::string& message) {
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

AppInstance::Role handOver(int fd, const std::vector<std::string>& arguments) {
    const auto deadline = std::chrono::steady_clock::now() + handOverDeadline;
    if (!peerIsThisUser(fd)) {
        logger.error("the listening instance belongs to another user; running alone");
        return AppInstance::Role::failed;
    }
    const std::string message = nlohmann::json(arguments).dump();
    if (message.size() > AppInstanceServer::maxMessageBytes) {
        logger.error("arguments too long to hand over");
        return AppInstance::Role::failed;
    }
    if (!writeAll(fd, message, deadline) || ::shutdown(fd, SHUT_WR) != 0) {
        return AppInstance::Role::failed;
    }
    const auto answer = readAll(fd, 64, deadline);
    return answer && *answer == acknowledgement ? AppInstance::Role::handedOff
                                                : AppInstance::Role::failed;
}

}  // namespace

AppInstanceServer::AppInstanceServer(int fd, std::string socketPath)
    : fd_(fd), socketPath_(std::move(socketPath)) {
    struct stat info {};
    if (::fstat(fd_, &info) == 0 && ::stat(socketPath_.c_str(), &info) == 0) {
        device_ = info.st_dev;
        inode_ = info.st_ino;
    }
}

AppInstanceServer::~AppInstanceServer() {
    ::close(fd_);
    // Remove the socket only while it is still ours: a later instance may have
    // replaced it.
    struct stat info {};
    if (::lstat(socketPath_.c_str(), &info) == 0 && info.st_dev == device_ &&
        info.st_ino == inode_) {
        ::unlink(socketPath_.c_str());
    }
}

std::vector<std::vector<std::string>> AppInstanceServer::acceptPending() {
    std::vector<std::vector<std::string>> received;
    for (;;) {
        FileDescriptor connection(::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (connection.get() < 0) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            break;  // EAGAIN: nothing more waiting
        }
        if (!peerIsThisUser(connection.get())) {
            logger.error("refused a hand-over from another user");
            continue;
        }
        const auto deadline = std::chrono::steady_clock::now() + ioDeadline;
        const auto message = readAll(connection.get(), maxMessageBytes, deadline);
        const auto arguments = message ? parseArguments(*message) : std::nullopt;
        if (!arguments) {
            logger.error("ignored a malformed hand-over");
            continue;
        }
        writeAll(connection.get(), acknowledgement, deadline);
        received.push_back(*arguments);
    }
    return received;
}

namespace AppInstance {

std::string defaultSocketPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        return std::string(runtime) + "/local.glimbrook.vavez.orvell.app/instance";
    }
    return "/tmp/local.glimbrook.vavez.orvell.app-" + std::to_string(::getuid()) + "/instance";
}

Claim claim(const std::string& socketPath, const std::vector<std::string>& arguments) {
    sockaddr_un address{};
    const std::string folder = std::filesystem::path(socketPath).parent_path().string();
    if (!socketAddress(socketPath, address) || folder.empty() || !prepareFolder(folder)) {
        return {};
    }
    FileDescriptor lock(
        ::open((socketPath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (lock.get() < 0 || ::flock(lock.get(), LOCK_EX) != 0) {
        logger.error("cannot lock " + socketPath + ".lock");
        return {};
    }

    FileDescriptor client(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (client.get() < 0) {
        return {};
    }
    if (::connect(client.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        return {handOver(client.get(), arguments), nullptr};
    }
    if (errno != ECONNREFUSED && errno != ENOENT) {
        logger.error("cannot reach the running instance: " + std::string(std::strerror(errno)));
        return {};
    }
    // Nobody listens: whatever is left at the path is a dead instance's socket.
    struct stat info {};
    if (::lstat(socketPath.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode)) {
            logger.error(socketPath + " is not a socket; running alone");
            return {};
        }
        ::unlink(socketPath.c_str());
    }
    FileDescriptor server(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (server.get() < 0 ||
        ::bind(server.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(socketPath.c_str(), 0600) != 0 || ::listen(server.get(), 16) != 0) {
        logger.error("cannot listen on " + socketPath + ": " + std::strerror(errno));
        return {};
    }
    return {Role::primary, std::make_unique<AppInstanceServer>(server.release(), socketPath)};
}

}  // namespace AppInstance
}  // namespace vorlo
