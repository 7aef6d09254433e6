/*
 * Carries one request and one answer per connection over a Unix stream socket, both as JSON text.
 * The listening side is made by listen and drained by acceptPending; the asking side is ask, which
 * connects, sends, closes its sending half and blocks for the answer. Both ends check the peer's
 * user before a message is read or sent. The reply callback holds the connection, so an answer may
 * be written long after acceptPending has returned.
 */
#include "platform/IntentChannel/IntentChannel.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/AppInstance/AppInstance.hpp"
#include "platform/AppInstance/linux/LocalSocketIO.hpp"
#include "platform/FileSystem/BoundedJSON.hpp"
#include "platform/Log/Log.hpp"

namespace vorlo {

namespace {

using namespace LocalSocketIO;

const Log::Logger intentLogger{"local.glimbrook.vavez.orvell.app", "intents"};
constexpr auto requestDeadline = std::chrono::milliseconds(2000);
// The answer may wait for a whole scan; writing it never waits long.
constexpr auto answerDeadline = std::chrono::milliseconds(2000);

}  // namespace

IntentChannel::IntentChannel(int fd, std::string socketPath)
    : fd_(fd), socketPath_(std::move(socketPath)) {}

IntentChannel::~IntentChannel() {
    ::close(fd_);
    ::unlink(socketPath_.c_str());
}

std::string IntentChannel::defaultSocketPath() {
    // A one-instance socket at "/run/a/b.sock" gives "/run/a/intents".
    return (std::filesystem::path(AppInstance::defaultSocketPath()).parent_path() / "intents")
        .string();
}

std::unique_ptr<IntentChannel> IntentChannel::listen(const std::string& socketPath) {
    sockaddr_un address{};
    const std::string folder = std::filesystem::path(socketPath).parent_path().string();
    if (!socketAddress(socketPath, address) || folder.empty() || !prepareFolder(folder)) {
        return nullptr;
    }
    // Only the one instance listens: whatever is left is a dead listener's.
    struct stat info {};
    if (::lstat(socketPath.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode)) {
            intentLogger.error(socketPath + " is not a socket; no outside actions");
            return nullptr;
        }
        ::unlink(socketPath.c_str());
    }
    // Non-blocking, because acceptPending calls accept4 until it fails: on a blocking socket the
    // call after the last waiting client would hang the caller.
    FileDescriptor server(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    // The order matters: bind creates the file, chmod narrows it, and only then does listen let
    // clients in. Until then every connect is refused, so none gets through under the wider mode.
    if (server.get() < 0 ||
        ::bind(server.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(socketPath.c_str(), 0600) != 0 || ::listen(server.get(), 16) != 0) {
        intentLogger.error("cannot listen on " + socketPath);
        return nullptr;
    }
    return std::make_unique<IntentChannel>(server.release(), socketPath);
}

void IntentChannel::acceptPending(
    const std::function<void(std::vector<std::string>, Reply)>& handle) {
    for (;;) {
        auto connection = std::make_shared<FileDescriptor>(
            ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (connection->get() < 0) {
            // These end one call or concern one client that has already left, so the rest of the
            // queue is still served.
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            return;  // EAGAIN: nothing more waiting
        }
        if (!peerIsThisUser(connection->get())) {
            intentLogger.error("refused an outside action from another user");
            continue;
        }
        const auto message = readAll(connection->get(), maxMessageBytes,
                                     std::chrono::steady_clock::now() + requestDeadline);
        auto request = message ? textList(*message) : std::nullopt;
        if (!request) {
            intentLogger.error("ignored a malformed outside action");
            continue;
        }
        // A std::function must be copyable, so the copies of a reply share one connection through
        // the pointer, and it lives until the last copy is gone.
        handle(std::move(*request), [connection](const Answer& answer) {
            const nlohmann::json reply{{"text", answer.text}, {"status", answer.status}};
            writeAll(connection->get(), reply.dump(),
                     std::chrono::steady_clock::now() + answerDeadline);
            ::shutdown(connection->get(), SHUT_RDWR);
        });
    }
}

std::optional<IntentChannel::Answer> IntentChannel::ask(const std::string& socketPath,
                                                        const std::vector<std::string>& request,
                                                        std::chrono::milliseconds patience) {
    sockaddr_un address{};
    if (!socketAddress(socketPath, address)) {
        return std::nullopt;
    }
    FileDescriptor client(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (client.get() < 0 ||
        ::connect(client.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        !peerIsThisUser(client.get())) {
        return std::nullopt;
    }
    // One deadline covers both sending and waiting: with a patience of 5000 ms, a send that takes
    // 1000 ms leaves 4000 ms for the answer.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // Shutting only the sending half marks the end of the request while the answer can still come
    // back on the same socket.
    if (!writeAll(client.get(), nlohmann::json(request).dump(), deadline) ||
        ::shutdown(client.get(), SHUT_WR) != 0) {
        return std::nullopt;
    }
    const auto message = readAll(client.get(), maxMessageBytes, deadline);
    const auto reply = message ? BoundedJSON::parse(*message) : std::nullopt;
    // The order of these checks matters: the parsed value is const, where [] with a missing key is
    // undefined, and get throws on a value of another type.
    if (!reply || !reply->is_object() || !reply->contains("text") ||
        !(*reply)["text"].is_string() || !reply->contains("status") ||
        !(*reply)["status"].is_number_integer()) {
        return std::nullopt;
    }
    return Answer{(*reply)["text"].get<std::string>(), (*reply)["status"].get<int>()};
}

}  // namespace vorlo
