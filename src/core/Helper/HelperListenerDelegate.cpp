#include "core/Helper/HelperListenerDelegate.hpp"

#include "core/Helper/VorloHelperProtocol.hpp"

namespace vorlo {

namespace {

// A reply that the peer does not take within this time ends the connection.
constexpr auto replyDeadline = std::chrono::seconds(30);

}  // namespace

HelperListenerDelegate::HelperListenerDelegate(std::string appExecutable, double idleInterval,
                                               std::function<void()> onIdle)
    : appExecutable_(std::move(appExecutable)), idleTracker_(idleInterval, std::move(onIdle)) {}

std::unique_ptr<HelperService> HelperListenerDelegate::shouldAcceptNewConnection(
    const std::optional<HelperPeer>& peer) {
    if (!peer || !peer->runsInstalledExecutable(appExecutable_)) {
        HelperService::logger().error(
            "refusing a connection from " +
            (peer ? "pid " + std::to_string(peer->pid) + " (" + peer->executablePath + ")"
                  : std::string("an unknown peer")));
        return nullptr;
    }
    if (!idleTracker_.acquire()) {
        return nullptr;
    }
    return std::make_unique<HelperService>(idleTracker_, peer);
}

void HelperListenerDelegate::serve(HelperChannel channel) {
    auto service = shouldAcceptNewConnection(HelperPeer::of(channel.fd()));
    if (!service) {
        return;
    }
    while (auto line = channel.readLine(VorloHelperProtocol::maxMessageBytes)) {
        const auto request = VorloHelperProtocol::decodeRequest(*line);
        if (!request) {
            break;
        }
        const auto reply = service->handle(*request);
        if (!channel.writeLine(VorloHelperProtocol::encode(request->operation, reply),
                               std::chrono::steady_clock::now() + replyDeadline)) {
            break;
        }
    }
    connectionInvalidated();
}

}  // namespace vorlo
