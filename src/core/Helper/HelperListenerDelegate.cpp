#include "core/Helper/HelperListenerDelegate.hpp"

#include "core/Helper/HelperRequestPath.hpp"
#include "core/Helper/VorloHelperProtocol.hpp"

namespace vorlo {

namespace {

// A reply that the peer does not take within this time ends the connection.
constexpr auto replyDeadline = std::chrono::seconds(30);

// The peer for a log line: its program path is the peer's to choose, so it
// is escaped like any text a peer sends.
std::string described(const std::optional<HelperPeer>& peer, uid_t acceptedUID) {
    return peer ? "pid " + std::to_string(peer->pid) + " (" +
                      HelperRequestPath::loggable(peer->executablePath) + ")"
                : "an unidentified peer of uid " + std::to_string(acceptedUID);
}

// The same process as when the connection was accepted: same user, pid and
// start time.
bool sameProcess(const HelperPeer& accepted, const std::optional<HelperPeer>& now) {
    return now && now->uid == accepted.uid && now->gid == accepted.gid &&
           now->pid == accepted.pid && now->startTime == accepted.startTime;
}

// The request on the channel; its line is gone once it is read, so a long
// request is not held twice while it is served.
std::optional<VorloHelperProtocol::Request> nextRequest(
    HelperChannel& channel, std::chrono::steady_clock::time_point deadline) {
    const auto line = channel.readLine(VorloHelperProtocol::maxMessageBytes, deadline);
    if (!line) {
        return std::nullopt;
    }
    return VorloHelperProtocol::decodeRequest(*line);
}

}  // namespace

HelperListenerDelegate::HelperListenerDelegate(std::string appExecutable, double idleInterval,
                                               std::function<void()> onIdle)
    : appExecutable_(std::move(appExecutable)), idleTracker_(idleInterval, std::move(onIdle)) {}

std::unique_ptr<HelperService> HelperListenerDelegate::shouldAcceptNewConnection(
    const std::optional<HelperPeer>& peer, uid_t acceptedUID) {
    if (!peer || !peer->runsInstalledExecutable(appExecutable_)) {
        // A peer whose process cannot be told is still the user the kernel
        // named at accept, and counts within that user's share of the log.
        HelperService::logForPeer(peer ? peer->uid : acceptedUID,
                                  "refusing a connection from " + described(peer, acceptedUID));
        return nullptr;
    }
    // An open connection holds nothing: only its requests keep the daemon
    // alive, so peers that connect and wait cannot keep it from exiting.
    if (idleTracker_.isExiting()) {
        return nullptr;
    }
    return std::make_unique<HelperService>(idleTracker_, peer);
}

bool HelperListenerDelegate::stillAccepted(const HelperPeer& accepted, int socketFD) const {
    const auto now = HelperPeer::of(socketFD);
    if (!sameProcess(accepted, now) || !now->runsInstalledExecutable(appExecutable_)) {
        HelperService::logForPeer(accepted.uid, "refusing a request from " +
                                                    described(now, accepted.uid) +
                                                    ": the peer changed since it connected");
        return false;
    }
    return true;
}

void HelperListenerDelegate::serve(HelperChannel& channel, uid_t acceptedUID,
                                   const std::function<bool()>& heard,
                                   const std::function<void(bool reportsMoves)>& replying) {
    const auto peer = HelperPeer::of(channel.fd());
    auto service = shouldAcceptNewConnection(peer, acceptedUID);
    if (!service) {
        return;
    }
    auto request = nextRequest(channel, std::chrono::steady_clock::now() + lineDeadline);
    if (!request || (heard && !heard()) || !stillAccepted(*peer, channel.fd())) {
        return;
    }
    const auto operation = request->operation;
    auto reply = service->handle(*request);
    // Of a long request only its reply is kept while the peer takes it.
    request.reset();
    if (!reply) {
        return;
    }
    const bool reportsMoves = !reply->moved.empty() || !reply->leftInTrash.empty();
    const std::string line = VorloHelperProtocol::encode(operation, *reply);
    reply.reset();
    const auto progressed = [&replying, reportsMoves] {
        if (replying) {
            replying(reportsMoves);
        }
    };
    progressed();
    channel.writeLine(line, std::chrono::steady_clock::now() + replyDeadline, progressed);
}

}  // namespace vorlo
