#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Apps/InstalledApp.hpp"
#include "core/Utilities/VavezDuration.hpp"

// The stateless rules of the removed-app watch, shared by the watch agent and
// the desktop app: which folder changes matter, where a departed bundle went,
// how long a departure is followed, whether a departed app deserves a
// leftover review, whether a hand-off record can be trusted, and how the
// agent judges its own executable. Paths are plain texts throughout.
namespace vorlo::RemovedAppWatchPolicy {

enum class DepartureKind { trashed, movedElsewhere, deleted };

struct FollowTiming {
    VavezDuration quietPeriod;
    VavezDuration maxDeletedWait;
    VavezDuration movedFollowWindow;
    VavezDuration pollInterval;

    // 2 s, 30 s, 60 s, 0.25 s.
    static FollowTiming standard();
};

enum class FollowDecision { keepFollowing, report, stopFollowing };

enum class AgentHome { unchanged, changed, replaced, gone };

// How the app leaves a window that a review brought up, once the reviews are
// done.
enum class ReviewWindowExit { hide, quit, quitWhenCleanEnds };

// "/System/Volumes/Data/x" becomes "/x"; trailing slashes go ("/" stays).
std::string normalizedPath(const std::string& path);
// realpath, or the path unchanged when that fails.
std::string resolvedPath(const std::string& path);
// The nearest existing folder above the path (never the path itself); "/"
// when none.
std::string nearestExistingAncestor(const std::string& path);
// The path lies in a Trash: a piece named ".Trash" or ".Trashes", a
// volume's freedesktop trash (".Trash-<uid>"), or the user's home trash
// ("$XDG_DATA_HOME/Trash").
bool isInTrash(const std::string& path);
// lstat's inode number; nothing when lstat fails.
std::optional<std::uint64_t> fileNumber(const std::string& path);
// stat's device number (links followed); nothing when stat fails.
std::optional<std::int64_t> deviceNumber(const std::string& path);
// The app roots of the current user's home folder.
std::vector<std::string> installedAppRoots();
// The folder of the user's Trash that holds trashed items (the home trash's
// "files").
std::string userTrashFolder();

bool isRelevantChange(const std::string& path, const std::vector<std::string>& roots);
// The apps of `previous` whose key `current` lacks, by name (case-insensitive).
std::vector<InstalledApp> departedApps(const std::map<std::string, InstalledApp>& previous,
                                       const std::map<std::string, InstalledApp>& current);
DepartureKind departureKind(const std::optional<std::string>& currentPath,
                            std::optional<std::uint64_t> fileNumber);
FollowDecision followDecision(DepartureKind kind, bool appIsBack, VavezDuration sinceDeparture,
                              std::optional<VavezDuration> sinceDeleted,
                              VavezDuration sinceActivity, const FollowTiming& timing);
bool rootVolumeIsGone(std::optional<std::int64_t> rootDevice,
                      std::optional<std::int64_t> ancestorDevice);
// 2, 4, 8, 16, 32, 60, 60, 60, 60 s for attempts 1...9; nothing otherwise.
std::optional<VavezDuration> incompleteRecheckDelay(int attempt);
// The first ".app" entry directly in `trashFolder` with this file number.
std::optional<std::string> trashedCopy(std::optional<std::uint64_t> fileNumber,
                                       const std::string& trashFolder);

bool countsAsOtherCopy(const std::string& candidate, const InstalledApp& app);
// Another copy of the app is installed on a writable volume, outside a Trash
// (asked of the workspace by bundle identifier).
bool otherCopyExists(const InstalledApp& app);
bool shouldOfferReview(const InstalledApp& app, bool bundleStillExists,
                       const std::set<std::string>& installedBundleIDs, bool otherCopyExists,
                       bool removedByVorlo);
bool isValidRecord(const std::string& path, const std::string& bundleID, const std::string& name,
                   const std::vector<std::string>& roots);

AgentHome agentHome(std::optional<std::uint64_t> launched, std::optional<std::uint64_t> previous,
                    std::optional<std::uint64_t> current);
bool agentIsStale(const std::string& ownPath, const std::string& ownerPath, bool ownerExists);
// A launch made only for the reviews leaves nothing running; an app that was
// already running hides while its menu-bar icon keeps it alive. A quit waits
// for a clean that still runs.
ReviewWindowExit reviewWindowExit(bool quitsWhenDone, bool showsMenuBarIcon, bool cleanInProgress);

}  // namespace vorlo::RemovedAppWatchPolicy
