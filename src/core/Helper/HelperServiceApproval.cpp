#include <unistd.h>

#include "core/Helper/HelperConnectionAdmission.hpp"
#include "core/Helper/HelperPendingApprovals.hpp"
#include "core/Helper/HelperService.hpp"
#include "core/Helper/VorloHelperConstants.hpp"
#include "core/Utilities/ProcessRunner.hpp"
#include "platform/Locations/Locations.hpp"

namespace vorlo {

namespace {

// The authorization the app sends with a request: a fixed-size token.
constexpr std::size_t authorizationBytes = 32;

// The app waits at most this long for a non-administrator's request.
constexpr double approvalDeadlineSeconds = 2100;

// The app sends one move at a time, so one waiting approval per user is all
// it needs; a user's further requests are refused until that one is answered.
// A waiting approval never gives way, so all users' together hold at most
// half the daemon's places: the other half still serve whoever has nothing
// waiting, far more approvals than a machine's users ever ask for at once.
HelperPendingApprovals& pendingApprovals() {
    static HelperPendingApprovals pending(1, HelperConnectionAdmission::daemonConnections / 2);
    return pending;
}

// Why the approval of `uid` is not asked for now, logged within its share.
HelperMoveRefusal refusedWhileFull(HelperPendingApprovals::Full full, uid_t uid) {
    const std::string peer = "refusing peer uid " + std::to_string(uid);
    if (full == HelperPendingApprovals::Full::user) {
        HelperService::logForPeer(uid, peer + ": its earlier request still waits for an approval");
        return HelperMoveRefusal::approvalPending;
    }
    HelperService::logForPeer(uid, peer + ": as many requests as may wait for an approval do");
    return HelperMoveRefusal::approvalUnavailable;
}

std::optional<uid_t> peerUID(const std::optional<HelperPeer>& peer) {
    return peer ? std::optional<uid_t>(peer->uid) : std::nullopt;
}

}  // namespace

HelperMoveRefusal HelperService::administratorApproval(
    const std::optional<std::string>& authorization) const {
    if (!authorization) {
        return HelperMoveRefusal::notAdministrator;
    }
    if (authorization->size() != authorizationBytes) {
        logForPeer(peerUID(peer_), "refusing an authorization of " +
                                       std::to_string(authorization->size()) + " bytes");
        return HelperMoveRefusal::approvalUnavailable;
    }
    const std::string pkcheck = Locations::resolve("/usr/bin/pkcheck");
    if (!peer_ || ::access(pkcheck.c_str(), X_OK) != 0) {
        logForPeer(peerUID(peer_), "could not create the helper's own authorization");
        return HelperMoveRefusal::approvalUnavailable;
    }
    const auto waiting = pendingApprovals().take(peer_->uid);
    if (!waiting) {
        return refusedWhileFull(waiting.error(), peer_->uid);
    }
    // The action itself is installed with the daemon's registration: polkit
    // answers for an action it does not know with an error, never a yes.
    const std::string subject = std::to_string(peer_->pid) + "," +
                                std::to_string(peer_->startTime) + "," + std::to_string(peer_->uid);
    const auto output = ProcessRunner::run(pkcheck,
                                           {"--action-id", VorloHelperConstants::removalRightName,
                                            "--process", subject, "--allow-user-interaction"},
                                           approvalDeadlineSeconds,
                                           ProcessRunner::Environment{{"PATH", "/usr/bin:/bin"}});
    const int status = output && !output->timedOut ? output->status : -1;
    switch (status) {
        case 0:
            return HelperMoveRefusal::accepted;
        case 1:  // not authorized
        case 2:  // no agent may ask
        case 3:  // the dialog was dismissed
            return HelperMoveRefusal::notAdministrator;
        default:
            logForPeer(peer_->uid, "could not ask for an administrator's approval (status " +
                                       std::to_string(status) + ")");
            return HelperMoveRefusal::approvalUnavailable;
    }
}

}  // namespace vorlo
