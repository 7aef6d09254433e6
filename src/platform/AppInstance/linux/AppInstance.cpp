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

#include "platform/AppInstance/linux/LocalSocketIO.hpp"
#include "platform/Log/Log.hpp"

namespace vorlo {
namespace {

using namespace LocalSocketIO;

const Log::Logger instanceLogger{"local.glimbrook.vavez.orvell.app", "instance"};
constexpr auto ioDeadline = std::chrono::milliseconds(2000);
// A launch handing over waits longer for the answer: the running instance
// accepts only from its event loop, which a busy or just-started app reaches
// late, and a launch given up on would drop the user's request.
constexpr auto handOverDeadline = std::chrono::milliseconds(10000);
constexpr char acknowledgement[] = "ok\n";

AppInstance::Role handOver(int fd, const std::vector<std::string>& arguments) {
    const auto deadline = std::chrono::steady_clock::now() + handOverDeadline;
    if (!peerIsThisUser(fd)) {
        instanceLogger.error("the listening instance belongs to another user; running alone");
        return AppInstance::Role::failed;
    }
    const std::string message = nlohmann::json(arguments).dump();
    if (message.size() > AppInstanceServer::maxMessageBytes) {
        instanceLogger.error("arguments too long to hand over");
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
            instanceLogger.error("refused a hand-over from another user");
            continue;
        }
        const auto deadline = std::chrono::steady_clock::now() + ioDeadline;
        const auto message = readAll(connection.get(), maxMessageBytes, deadline);
        const auto arguments = message ? textList(*message) : std::nullopt;
        if (!arguments) {
            instanceLogger.error("ignored a malformed hand-over");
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
        instanceLogger.error("cannot lock " + socketPath + ".lock");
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
        instanceLogger.error("cannot reach the running instance: " +
                             std::string(std::strerror(errno)));
        return {};
    }
    // Nobody listens: whatever is left at the path is a dead instance's socket.
    struct stat info {};
    if (::lstat(socketPath.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode)) {
            instanceLogger.error(socketPath + " is not a socket; running alone");
            return {};
        }
        ::unlink(socketPath.c_str());
    }
    FileDescriptor server(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (server.get() < 0 ||
        ::bind(server.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(socketPath.c_str(), 0600) != 0 || ::listen(server.get(), 16) != 0) {
        instanceLogger.error("cannot listen on " + socketPath + ": " + std::strerror(errno));
        return {};
    }
    return {Role::primary, std::make_unique<AppInstanceServer>(server.release(), socketPath)};
}

}  // namespace AppInstance
}  // namespace vorlo
