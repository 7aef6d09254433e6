#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Helper/HelperIdleTracker.hpp"
#include "core/Helper/PrivilegedMoveResult.hpp"
#include "core/Helper/VorloHelperProtocol.hpp"
#include "platform/HelperConnection/HelperConnection.hpp"
#include "platform/Log/Log.hpp"

namespace vorlo {

// The user's Trash as the helper holds it: search-only descriptors of the
// freedesktop Trash folder and its "files" and "info" folders, each opened
// without following links and owned by the user.
struct HelperTrash {
    int folder = -1;
    int files = -1;
    int info = -1;

    HelperTrash() = default;
    ~HelperTrash();
    HelperTrash(const HelperTrash&) = delete;
    HelperTrash& operator=(const HelperTrash&) = delete;
    HelperTrash(HelperTrash&& other) noexcept;
    HelperTrash& operator=(HelperTrash&&) = delete;
};

// The privileged helper's work for one connection: it answers the version and
// moves what the connected user asked for into that user's Trash, under the
// location rules, with an administrator's approval through polkit, and
// through descriptors only. One per connection; it shares only the idle
// tracker.
class HelperService {
  public:
    // `peer` is the connection's checked peer (nothing: no current connection).
    HelperService(HelperIdleTracker& idleTracker, std::optional<HelperPeer> peer);

    struct MoveOutcome {
        std::vector<std::string> moved;
        std::vector<std::string> ownershipIncomplete;
        std::map<std::string, std::int64_t> failureCodes;
        // Request path to the Trash entry of what was moved in its place by a
        // lost race and could not go back.
        std::map<std::string, std::string> leftInTrash;
        HelperMoveRefusal refusal = HelperMoveRefusal::accepted;

        MoveOutcome() = default;
        explicit MoveOutcome(HelperMoveRefusal refusal) : refusal(refusal) {}
    };

    struct SecureMoveResult {
        bool moved = false;
        bool ownershipComplete = false;
        int failureErrno = 0;
        // Not moved because the name was swapped: the name in the Trash's
        // "files" folder of what arrived instead, when it could not go back.
        std::string strayTrashName;
    };

    // The reply to one request; nothing, and nothing done, once the daemon is
    // exiting.
    std::optional<VorloHelperProtocol::Reply> handle(const VorloHelperProtocol::Request& request);

    std::string helperVersion() const;
    // Nothing when no hold can be taken (the daemon is exiting): the request
    // is refused before anything is looked at.
    std::optional<MoveOutcome> performMove(const std::vector<std::string>& paths,
                                           const std::optional<std::string>& authorization);

    // The request paths the location rules allow, in order; the others get
    // the error number of their path's text (HelperRequestPath), else -1.
    // A path is looked up only once its text passed the rules, so a path
    // refused for its place answers the same whether or not something lies
    // there.
    std::vector<std::string> allowedSources(const std::vector<std::string>& paths,
                                            const std::string& homeDirectory,
                                            MoveOutcome& outcome) const;

    // The allowed sources whose items may be moved as they stand, in order;
    // the others get the error number their move would meet (moveRefusal).
    // Only allowed paths are looked up. An approval is asked for only when
    // one is left.
    std::vector<std::string> movableSources(const std::vector<std::string>& paths,
                                            const std::string& homeDirectory, dev_t trashDevice,
                                            MoveOutcome& outcome) const;

    // Whether an administrator approved the request (polkit's answer on the
    // peer process): accepted, notAdministrator, approvalPending (an earlier
    // request of the same user still waits for its approval) or
    // approvalUnavailable (also while as many requests as may wait do).
    // Asked for every request that would move something, administrators'
    // too.
    HelperMoveRefusal administratorApproval(const std::optional<std::string>& authorization) const;

    // The user's Trash under `homeDirectory`, when it is safe to use.
    static std::optional<HelperTrash> openTrash(const std::string& homeDirectory, uid_t uid);
    static bool validatedTrashDirectory(int fileDescriptor, uid_t ownerUID);

    // The error number the move of `source` would meet as its item stands
    // (the same judgment secureMoveToTrash makes before its rename: EXDEV
    // for an item on another volume than `trashDevice`), or nothing.
    static std::optional<int> moveRefusal(const std::string& source, dev_t trashDevice);

    // Judges the item as moveRefusal does (against the volume of the Trash's
    // "files" folder), then renames it into the Trash and gives it to the
    // user.
    static SecureMoveResult secureMoveToTrash(const std::string& source, const HelperTrash& trash,
                                              uid_t uid, gid_t gid);
    // 0, or the error number; the record in "info" comes first and goes again
    // when the rename fails. What arrived must be `vetted` (device and inode):
    // anything else is reported as EAGAIN and moved back where its name is
    // free; where it is not, it stays in the Trash with its record, and
    // `strayName` is its name there.
    static int renameToUniqueDestination(const std::string& source, int sourceParentFD,
                                         const std::string& sourceName, const struct stat& vetted,
                                         const HelperTrash& trash, uid_t uid, gid_t gid,
                                         std::string& strayName);

    // Where a test steps into a move to lose the race on purpose: just
    // before the rename into the Trash, and before what arrived instead of
    // the vetted item is put back. Kept until the process caches are reset.
    enum class MoveRacePoint { beforeRename, beforePutBack };
    static void setRaceStepForTesting(std::function<void(MoveRacePoint)> step);

    // Gives the tree behind the descriptor to the user, children first,
    // without recursion on the call stack; false when some owner was kept.
    static bool chownRecursively(int fileDescriptor, uid_t uid, gid_t gid);

    // How deep below a moved folder owners are still changed.
    static constexpr int maxOwnershipDepth = 256;
    // The Trash below a home folder.
    static constexpr const char* trashRelativePath = ".local/share/Trash";
    // The folder of that Trash that items are renamed into.
    static std::string trashFilesFolder(const std::string& homeDirectory) {
        return homeDirectory + "/" + trashRelativePath + "/files";
    }

    static const Log::Logger& logger();

    // Logs a refusal met before any approval, within the peer's share of the
    // log (HelperLogRate); `uid` is nothing for a peer that cannot be told.
    static void logForPeer(const std::optional<uid_t>& uid, const std::string& message);
    // Logs the summaries of the lines left out whose while has ended (all of
    // them once `ending`).
    static void logLeftOutLines(bool ending = false);
    // A peer's share of the log: this many lines, and this many bytes, in
    // this while. Twenty lines of the usual few hundred bytes fit the bytes;
    // a line naming refused paths of the longest shown (three texts of
    // HelperRequestPath::loggedTextBytes, about 3 KB) fits five times. So a
    // user fills at most 1.6 KB of root's log a second, however it asks.
    static constexpr std::size_t loggedLinesPerPeer = 20;
    static constexpr std::size_t loggedBytesPerPeer = 16 * 1024;
    static constexpr auto loggedLinesWindow = std::chrono::seconds(10);

  private:
    // Takes a hold on the tracker for the life of a request.
    class Hold;

    HelperIdleTracker& idleTracker_;
    std::optional<HelperPeer> peer_;
};

}  // namespace vorlo
