/*
 * Carries out one peer's request: `handle` answers the version itself and passes moves to
 * `performMove`, which turns the outcome into moved paths, error numbers and a refusal. A move
 * goes through fixed gates: a hold on the idle tracker, a known peer with a user record, a usable
 * Trash, at least one movable source, and the administrator's approval. Only then are the paths
 * judged again and moved one by one. Refusals before the approval go to the log through a rate
 * limit shared by all services in the process; what follows the approval is logged without it.
 */
#include "core/Helper/HelperService.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include "core/Helper/HelperLogRate.hpp"
#include "core/Helper/HelperRefusalSummary.hpp"
#include "core/Helper/HelperRequestPath.hpp"
#include "core/Helper/MacOSInstallLeftovers.hpp"
#include "core/Helper/UserRecord.hpp"
#include "core/Helper/VorloHelperConstants.hpp"
#include "core/Utilities/ProcessCaches.hpp"
#include "platform/Locations/Locations.hpp"

namespace vorlo {

namespace {

using VorloHelperProtocol::Operation;

void closeIfOpen(int fd) {
    if (fd >= 0) {
        ::close(fd);
    }
}

// One line for every path of the request that was not moved, however many;
// before an approval within the peer's share of the log.
void logNotMoved(const std::vector<std::string>& paths, const HelperService::MoveOutcome& outcome,
                 uid_t uid, bool approved) {
    const std::string summary = HelperRefusalSummary::line(paths, outcome.failureCodes);
    if (summary.empty()) {
        return;
    }
    const std::string line = "request of peer uid " + std::to_string(uid) + ": " + summary;
    if (approved) {
        HelperService::logger().error(line);
    } else {
        HelperService::logForPeer(uid, line);
    }
}

// The longest line of refused paths fits a peer's share a few times over.
static_assert(HelperService::loggedBytesPerPeer >=
              4 * HelperRefusalSummary::shownPaths * HelperRequestPath::loggedTextBytes);

// One limiter for the whole process, built on first use: a service lives for one connection, so a
// limiter of its own would give a peer a fresh share each time it connects.
HelperLogRate& logRate() {
    static HelperLogRate rate(HelperService::loggedLinesPerPeer, HelperService::loggedBytesPerPeer,
                              HelperService::loggedLinesWindow);
    return rate;
}

const ProcessCaches::Registration forgetLogRate("the helper's log shares",
                                                [] { logRate().reset(); });

}  // namespace

HelperTrash::~HelperTrash() {
    closeIfOpen(folder);
    closeIfOpen(files);
    closeIfOpen(info);
}

// The source is left with -1 in each field, so its destructor closes nothing and each descriptor
// has one owner.
HelperTrash::HelperTrash(HelperTrash&& other) noexcept
    : folder(std::exchange(other.folder, -1)),
      files(std::exchange(other.files, -1)),
      info(std::exchange(other.info, -1)) {}

// Ties the hold to a scope, so every return from `performMove` gives it back. `held_` is
// initialized through `tracker_`, so `tracker_` must stay declared before it.
class HelperService::Hold {
  public:
    explicit Hold(HelperIdleTracker& tracker) : tracker_(tracker), held_(tracker_.acquire()) {}
    ~Hold() {
        // A failed acquire took nothing, so there is nothing to give back.
        if (held_) {
            tracker_.release();
        }
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    // False once the daemon is exiting: nothing may start then.
    bool held() const { return held_; }

  private:
    HelperIdleTracker& tracker_;
    bool held_;
};

HelperService::HelperService(HelperIdleTracker& idleTracker, std::optional<HelperPeer> peer)
    : idleTracker_(idleTracker), peer_(std::move(peer)) {}

const Log::Logger& HelperService::logger() {
    static const Log::Logger logger{VorloHelperConstants::serviceName, "move"};
    return logger;
}

// May write no line, one, or two: the summary of the peer's expired window can come before the
// message. Lines past the share are only counted.
void HelperService::logForPeer(const std::optional<uid_t>& uid, const std::string& message) {
    for (const std::string& line : logRate().lines(uid, message, HelperLogRate::Clock::now())) {
        logger().error(line);
    }
}

// Needed for peers that send nothing more: without it, the count of their last window would stay
// unreported. With `ending`, windows still running are summed up as well.
void HelperService::logLeftOutLines(bool ending) {
    for (const std::string& line : logRate().endedWindows(HelperLogRate::Clock::now(), ending)) {
        logger().error(line);
    }
}

std::string HelperService::helperVersion() const {
    return VorloHelperConstants::version;
}

std::optional<VorloHelperProtocol::Reply> HelperService::handle(
    const VorloHelperProtocol::Request& request) {
    VorloHelperProtocol::Reply reply;
    if (request.operation == Operation::helperVersion) {
        // The version keeps nothing alive, but is not answered by a daemon
        // on its way out either.
        if (idleTracker_.isExiting()) {
            return std::nullopt;
        }
        reply.version = helperVersion();
        return reply;
    }
    // Only the authorized operation carries an approval; the others move for
    // administrators alone.
    const std::optional<std::string> authorization =
        request.operation == Operation::moveToTrashWithAuthorization ? request.authorization
                                                                     : std::nullopt;
    // Nothing here means that no hold was taken, which is passed on as no reply at all. Other
    // refusals come back as an outcome and reach the peer in `reply.refusal`.
    auto outcome = performMove(request.paths, authorization);
    if (!outcome) {
        return std::nullopt;
    }
    reply.moved = std::move(outcome->moved);
    reply.ownershipIncomplete = std::move(outcome->ownershipIncomplete);
    reply.failures = std::move(outcome->failureCodes);
    reply.leftInTrash = std::move(outcome->leftInTrash);
    reply.refusal = static_cast<std::int64_t>(outcome->refusal);
    return reply;
}

std::optional<HelperService::MoveOutcome> HelperService::performMove(
    const std::vector<std::string>& paths, const std::optional<std::string>& authorization) {
    // Taken before anything else and kept to the end of the function, so it also spans the wait
    // for the approval and the moves.
    const Hold hold(idleTracker_);
    if (!hold.held()) {
        logForPeer(peer_ ? std::optional<uid_t>(peer_->uid) : std::nullopt,
                   "refusing a request that came while the daemon is exiting");
        return std::nullopt;
    }
    if (!peer_) {
        logForPeer(std::nullopt, "refusing request without a current XPC connection");
        return MoveOutcome(HelperMoveRefusal::invalidPeer);
    }
    const uid_t uid = peer_->uid;
    const gid_t gid = peer_->gid;
    // Root is refused without a lookup, in the same way as a uid that has no user record.
    const auto record = uid == 0 ? std::nullopt : UserRecord::lookUp(uid);
    if (!record) {
        logForPeer(uid, "refusing request with invalid peer uid " + std::to_string(uid));
        return MoveOutcome(HelperMoveRefusal::invalidPeer);
    }
    // The same resolved home serves the Trash, the location rules and the names reported in
    // `leftInTrash`, so they all speak of one folder.
    const std::string home = Locations::resolve(record->home);
    auto trash = openTrash(home, uid);
    if (!trash) {
        logForPeer(uid, "refusing invalid Trash directory " +
                            HelperRequestPath::loggable(home + "/" + trashRelativePath));
        return MoveOutcome(HelperMoveRefusal::invalidTrash);
    }

    // The device of the "files" folder is what sources are compared with, as items are renamed
    // into that folder and a rename cannot cross volumes.
    struct stat trashFolder {};
    if (::fstat(trash->files, &trashFolder) != 0) {
        return MoveOutcome(HelperMoveRefusal::invalidTrash);
    }
    // Whatever can be refused before the approval is refused before it: nobody
    // is asked to approve a request that cannot succeed.
    MoveOutcome outcome;
    // Only whether a source is left matters here; the list itself is dropped. With none left,
    // `refusal` stays `accepted` and the failure codes alone tell the peer why nothing moved.
    if (movableSources(paths, home, trashFolder.st_dev, outcome).empty()) {
        logNotMoved(paths, outcome, uid, false);
        return outcome;
    }
    // Nothing on this system proves which program speaks on the socket, and
    // group membership is the administrators' to grant through polkit: every
    // move is approved there, whoever asks.
    const HelperMoveRefusal approval = administratorApproval(authorization);
    if (approval != HelperMoveRefusal::accepted) {
        logForPeer(uid, "refusing peer uid " + std::to_string(uid) + " (refusal " +
                            std::to_string(static_cast<int>(approval)) + ")");
        // A fresh outcome: the failure codes gathered before the approval are not sent with this
        // refusal.
        return MoveOutcome(approval);
    }
    // Goes straight to the logger, so a peer that has used up its share cannot keep an approval
    // out of the log.
    logger().notice("an administrator approved the request of peer uid " + std::to_string(uid));
    // The approval may have taken minutes: judge the paths afresh, the same
    // way as before it.
    outcome = MoveOutcome();
    // Only the location rules are applied here, as `secureMoveToTrash` judges each item itself
    // right before its rename. An item that changed during the wait thus gets its error number
    // from the move.
    for (const std::string& path : allowedSources(paths, home, outcome)) {
        const SecureMoveResult result = secureMoveToTrash(path, *trash, uid, gid);
        if (result.moved) {
            outcome.moved.push_back(path);
            // The item is in the Trash all the same, so the path is listed in both `moved` and
            // `ownershipIncomplete`.
            if (!result.ownershipComplete) {
                outcome.ownershipIncomplete.push_back(path);
            }
        } else {
            // One failed source does not stop the rest: of three paths with the second failing,
            // the first and third still move.
            outcome.failureCodes[path] = result.failureErrno;
            if (!result.strayTrashName.empty()) {
                outcome.leftInTrash[path] = trashFilesFolder(home) + "/" + result.strayTrashName;
            }
        }
    }
    logNotMoved(paths, outcome, uid, true);
    return outcome;
}

std::vector<std::string> HelperService::allowedSources(const std::vector<std::string>& paths,
                                                       const std::string& homeDirectory,
                                                       MoveOutcome& outcome) const {
    // A path its text refuses goes no further: no rule reads more of it.
    std::vector<const std::string*> wellFormed;
    // The pointers refer to elements of `paths`, which must stay unchanged while they are in use.
    // A relative path, for example, is recorded with EINVAL here and is never looked at again.
    for (const std::string& path : paths) {
        if (const auto refused = HelperRequestPath::refusal(path)) {
            outcome.failureCodes[path] = *refused;
        } else {
            wellFormed.push_back(&path);
        }
    }
    if (wellFormed.empty()) {
        return {};
    }
    const std::string installRoot = MacOSInstallLeftovers::root();
    bool installLeftoverRuleHolds = false;
    for (const std::string* path : wellFormed) {
        // The leftover check reads system files, so it is made only when some path lies in that
        // location, and once at most: the answer depends on the install root, not on the path, and
        // holds for the whole request.
        if (VorloHelperConstants::isAllowedInstallLeftoverLocation(*path, installRoot)) {
            installLeftoverRuleHolds = MacOSInstallLeftovers::isLeftover(
                installRoot, MacOSInstallLeftovers::systemVersionFile(),
                MacOSInstallLeftovers::installHistoryFile(), std::chrono::system_clock::now());
            break;
        }
    }
    std::vector<std::string> allowed;
    for (const std::string* path : wellFormed) {
        if (VorloHelperConstants::isAllowedMoveSource(*path, homeDirectory,
                                                      installLeftoverRuleHolds)) {
            allowed.push_back(*path);
        } else {
            // -1 is no errno, so the peer and the log can tell a place that is not allowed from a
            // system error.
            outcome.failureCodes[*path] = -1;
        }
    }
    return allowed;
}

std::vector<std::string> HelperService::movableSources(const std::vector<std::string>& paths,
                                                       const std::string& homeDirectory,
                                                       dev_t trashDevice,
                                                       MoveOutcome& outcome) const {
    std::vector<std::string> movable;
    // `allowedSources` has already recorded its own refusals in `outcome`; this loop adds those of
    // the items themselves, so each path left out of the result has a code.
    for (const std::string& path : allowedSources(paths, homeDirectory, outcome)) {
        if (const auto refused = moveRefusal(path, trashDevice)) {
            outcome.failureCodes[path] = *refused;
        } else {
            movable.push_back(path);
        }
    }
    return movable;
}

}  // namespace vorlo
