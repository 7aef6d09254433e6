/*
 * Judges what became of an app bundle that vanished from an app folder and whether its leftovers
 * deserve a review. The rules feed each other through plain arguments: departedApps compares two
 * snapshots, departureKind classifies where a bundle went, followDecision turns that class and the
 * elapsed times into a next step, and shouldOfferReview takes the answer of otherCopyExists as a
 * flag. Nothing is remembered between calls, so the caller keeps the clocks, file numbers and
 * attempt counts. Bundles are recognized by inode number rather than by name, and paths are
 * normalized before they are compared as text.
 */
#include "core/RemovedApps/RemovedAppWatchPolicy.hpp"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <climits>

#include "core/Apps/AppFolders.hpp"
#include "core/Helper/AppBundleReach.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/TextFolding.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/Workspace/Workspace.hpp"

namespace vorlo::RemovedAppWatchPolicy {

namespace {

// Has no trailing slash, so cutting off its length leaves the slash that starts the remaining
// path.
constexpr std::string_view dataVolumePrefix = "/System/Volumes/Data";
constexpr std::size_t maxRelevantDepth = 32;
// Must stay in lower case: shouldOfferReview compares it with a lowercased identifier.
constexpr const char* ownBundleID = "local.glimbrook.vavez.orvell.app";

// Uses lstat, so a link counts as existing even when its target is gone.
bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// "/a/b" gives "/a", "/a" gives "/", and a text without a slash gives an empty result, which ends
// the climb in nearestExistingAncestor.
std::string parentOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return "";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Empty when there is no data folder; isInTrash then skips its home test.
std::string homeTrashRoot() {
    const std::optional<std::string> data = StandardFolders::applicationSupport();
    return data ? *data + "/Trash" : std::string();
}

// Takes an unsigned char because a signed one would make UTF-8 bytes from 0x80 up negative, and
// they would pass for control characters.
bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

bool isSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

// The values are matched to the fields by position and all four share one type, so a swapped pair
// would still compile.
FollowTiming FollowTiming::standard() {
    return {VavezDuration::seconds(2), VavezDuration::seconds(30), VavezDuration::seconds(60),
            VavezDuration::milliseconds(250)};
}

std::string normalizedPath(const std::string& path) {
    std::string result = path;
    // The slash is part of the test, so "/System/Volumes/Database/x" keeps its full text.
    if (PathText::beginsWith(result, std::string(dataVolumePrefix) + "/")) {
        result.erase(0, dataVolumePrefix.size());
    }
    while (result.size() > 1 && result.back() == '/') {
        result.pop_back();
    }
    return result;
}

std::string resolvedPath(const std::string& path) {
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr) {
        return path;
    }
    return buffer;
}

// For "/Applications/Tools/Foo.app" with "Tools" gone too, the climb goes on to "/Applications".
std::string nearestExistingAncestor(const std::string& path) {
    std::string current = parentOf(path);
    while (!current.empty() && current != "/" && !exists(current)) {
        current = parentOf(current);
    }
    return current.empty() ? "/" : current;
}

bool isInTrash(const std::string& path) {
    for (const std::string& piece : PathText::components(path)) {
        if (piece == ".Trash" || piece == ".Trashes" || PathText::beginsWith(piece, ".Trash-")) {
            return true;
        }
    }
    // The home trash has no telltale piece in its path, so it is compared by location, both as
    // written and with links resolved, since the path may come in either spelling.
    const std::string home = homeTrashRoot();
    return !home.empty() && (PathContainment::isInside(path, home) ||
                             PathContainment::isInside(path, resolvedPath(home)));
}

std::optional<std::uint64_t> fileNumber(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(info.st_ino);
}

std::optional<std::int64_t> deviceNumber(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(info.st_dev);
}

std::vector<std::string> installedAppRoots() {
    return AppFolders::roots(StandardFolders::home());
}

std::string userTrashFolder() {
    return homeTrashRoot() + "/files";
}

// Normalizes only the changed path, so the roots must already come without a trailing slash or
// data volume prefix. The first root that holds the path settles the answer.
bool isRelevantChange(const std::string& path, const std::vector<std::string>& roots) {
    const std::string changed = normalizedPath(path);
    for (const std::string& root : roots) {
        if (changed == root) {
            return true;
        }
        const std::string prefix = root == "/" ? root : root + "/";
        if (!PathText::beginsWith(changed, prefix)) {
            continue;
        }
        const std::vector<std::string> pieces = PathText::components(changed.substr(prefix.size()));
        // A direct child of a root counts whatever its name, which lets a bundle's own arrival or
        // departure through before the name test below.
        if (pieces.size() <= 1) {
            return true;
        }
        if (pieces.size() > maxRelevantDepth) {
            return false;
        }
        // Deeper down, a hidden piece or a bundle folder anywhere on the way makes the change
        // irrelevant, so writes inside an installed app do not count.
        return std::none_of(pieces.begin(), pieces.end(), [](const std::string& piece) {
            return piece[0] == '.' || AppBundleReach::isBundleFolderName(piece);
        });
    }
    return false;
}

std::vector<InstalledApp> departedApps(const std::map<std::string, InstalledApp>& previous,
                                       const std::map<std::string, InstalledApp>& current) {
    std::vector<InstalledApp> gone;
    for (const auto& [key, app] : previous) {
        if (!current.contains(key)) {
            gone.push_back(app);
        }
    }
    // Stable, so apps whose names are equal apart from case keep the key order of the map.
    std::stable_sort(gone.begin(), gone.end(), [](const InstalledApp& a, const InstalledApp& b) {
        return TextFolding::compareComposed(TextFolding::lowercased(a.name),
                                            TextFolding::lowercased(b.name)) < 0;
    });
    return gone;
}

DepartureKind departureKind(const std::optional<std::string>& currentPath,
                            std::optional<std::uint64_t> recorded) {
    // A missing recorded number must be ruled out first: it would otherwise equal the empty answer
    // of a failed lstat. A different number means that another item now sits at that path, so the
    // bundle counts as deleted.
    if (!currentPath || !recorded || fileNumber(*currentPath) != recorded) {
        return DepartureKind::deleted;
    }
    return isInTrash(*currentPath) ? DepartureKind::trashed : DepartureKind::movedElsewhere;
}

// With the standard timing, a deleted bundle is kept under watch while activity was less than 2 s
// ago, but for no longer than 30 s after the deletion. Activity 1 s ago and deletion 12 s ago
// keeps following; the same activity at 30 s reports.
FollowDecision followDecision(DepartureKind kind, bool appIsBack, VavezDuration sinceDeparture,
                              std::optional<VavezDuration> sinceDeleted,
                              VavezDuration sinceActivity, const FollowTiming& timing) {
    if (appIsBack) {
        return FollowDecision::stopFollowing;
    }
    switch (kind) {
        case DepartureKind::trashed:
            return FollowDecision::report;
        // A bundle that was merely moved is never reported; following just ends once the window
        // has passed.
        case DepartureKind::movedElsewhere:
            return sinceDeparture < timing.movedFollowWindow ? FollowDecision::keepFollowing
                                                             : FollowDecision::stopFollowing;
        case DepartureKind::deleted:
            break;
    }
    if (!(sinceActivity < timing.quietPeriod)) {
        return FollowDecision::report;
    }
    // Without a deletion time the upper limit cannot apply, and only quiet ends the wait.
    if (!sinceDeleted || *sinceDeleted < timing.maxDeletedWait) {
        return FollowDecision::keepFollowing;
    }
    return FollowDecision::report;
}

// When a volume is unmounted, the nearest folder left above the root lies on another device. An
// unknown number on either side proves nothing and gives false.
bool rootVolumeIsGone(std::optional<std::int64_t> rootDevice,
                      std::optional<std::int64_t> ancestorDevice) {
    return rootDevice && ancestorDevice && *rootDevice != *ancestorDevice;
}

std::optional<VavezDuration> incompleteRecheckDelay(int attempt) {
    if (attempt < 1 || attempt > 9) {
        return std::nullopt;
    }
    // Attempt 5 gives 32; attempt 6 would give 64 and is capped at 60. The range check above also
    // keeps the shift within the width of an int.
    return VavezDuration::seconds(std::min(1 << attempt, 60));
}

std::optional<std::string> trashedCopy(std::optional<std::uint64_t> number,
                                       const std::string& trashFolder) {
    // An empty number would match an entry whose lstat fails, for instance one that vanished
    // during the scan.
    if (!number) {
        return std::nullopt;
    }
    DIR* dir = ::opendir(trashFolder.c_str());
    if (dir == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || PathText::pathExtension(name) != "app") {
            continue;
        }
        const std::string path = trashFolder + "/" + name;
        // Matching by number finds the bundle even if it was renamed on its way into the Trash, as
        // long as it still ends in ".app".
        if (fileNumber(path) == number) {
            found = path;
            // Leaves the loop rather than the function, so that the folder is closed on this way
            // out too.
            break;
        }
    }
    ::closedir(dir);
    return found;
}

bool countsAsOtherCopy(const std::string& candidate, const InstalledApp& app) {
    const std::string path = normalizedPath(PathContainment::standardized(candidate));
    // Both sides are normalized alike, so the departed app's own path in its data volume spelling
    // is not taken for a second copy.
    if (path == normalizedPath(PathContainment::standardized(app.bundleURL)) || isInTrash(path) ||
        !exists(path)) {
        return false;
    }
    struct statvfs volume {};
    // A volume that cannot be examined counts as writable. That errs toward "another copy exists",
    // which makes shouldOfferReview decline.
    if (::statvfs(path.c_str(), &volume) != 0) {
        return true;
    }
    return (volume.f_flag & ST_RDONLY) == 0;
}

bool otherCopyExists(const InstalledApp& app) {
    if (!app.bundleID || app.bundleID->empty()) {
        return false;
    }
    for (const std::string& candidate : Workspace::shared().urlsForApplications(*app.bundleID)) {
        if (countsAsOtherCopy(candidate, app)) {
            return true;
        }
    }
    return false;
}

// Every doubt ends in no offer. The identifiers in installedBundleIDs must be in lower case,
// because the lookup uses the lowercased one: "com.Example.Foo" is searched as "com.example.foo".
bool shouldOfferReview(const InstalledApp& app, bool bundleStillExists,
                       const std::set<std::string>& installedBundleIDs, bool otherCopy,
                       bool removedByVorlo) {
    if (otherCopy || removedByVorlo || bundleStillExists) {
        return false;
    }
    if (PathText::beginsWith(app.id(), "/System/")) {
        return false;
    }
    if (!app.bundleID) {
        return false;
    }
    const std::string lowered = TextFolding::lowercased(*app.bundleID);
    return !lowered.empty() && lowered != ownBundleID && !installedBundleIDs.contains(lowered);
}

bool isValidRecord(const std::string& path, const std::string& bundleID, const std::string& name,
                   const std::vector<std::string>& roots) {
    // The path is judged as text and need not exist any more, so "." and ".." pieces are refused
    // rather than resolved; they could make it name a place outside the roots.
    const std::string normalized = normalizedPath(path);
    if (!PathText::endsWith(normalized, ".app") || normalized.find("/../") != std::string::npos ||
        normalized.find("/./") != std::string::npos ||
        !AppFolders::folderDepth(normalized, roots, StandardFolders::home())) {
        return false;
    }
    if (bundleID.empty() || bundleID.size() > 255 || bundleID.find('.') == std::string::npos) {
        return false;
    }
    for (unsigned char c : bundleID) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '-' || c == '_')) {
            return false;
        }
    }
    if (std::any_of(name.begin(), name.end(), [](unsigned char c) { return isControl(c); })) {
        return false;
    }
    // Trimming serves only the count: a name of nothing but spaces has length 0 and is refused,
    // while the name itself stays unchanged.
    std::size_t first = 0;
    std::size_t last = name.size();
    while (first < last && isSpace(static_cast<unsigned char>(name[first]))) {
        ++first;
    }
    while (last > first && isSpace(static_cast<unsigned char>(name[last - 1]))) {
        --last;
    }
    // Characters, not bytes: UTF-8 continuation bytes do not count.
    const auto characters = std::count_if(name.begin() + static_cast<std::ptrdiff_t>(first),
                                          name.begin() + static_cast<std::ptrdiff_t>(last),
                                          [](unsigned char c) { return (c & 0xC0) != 0x80; });
    return characters >= 1 && characters <= 128;
}

// A new file number must be seen on two checks in a row before it counts as a replacement.
// Launched as 10, a first check that finds 12 gives changed, and the next one, with 12 as
// previous, gives replaced. Likewise a first miss after 10 gives changed, and a second miss gives
// gone.
AgentHome agentHome(std::optional<std::uint64_t> launched, std::optional<std::uint64_t> previous,
                    std::optional<std::uint64_t> current) {
    if (!launched || (current && *current == *launched)) {
        return AgentHome::unchanged;
    }
    if (!previous) {
        return current ? AgentHome::changed : AgentHome::gone;
    }
    return current && *current == *previous ? AgentHome::replaced : AgentHome::changed;
}

// An owner that no longer exists cannot make the agent stale, whatever its path.
bool agentIsStale(const std::string& ownPath, const std::string& ownerPath, bool ownerExists) {
    return ownerExists && normalizedPath(ownPath) != normalizedPath(ownerPath);
}

ReviewWindowExit reviewWindowExit(bool quitsWhenDone, bool showsMenuBarIcon, bool cleanInProgress) {
    // Hiding needs both conditions: without the menu bar icon a hidden app would leave nothing on
    // screen to reach it by.
    if (!quitsWhenDone && showsMenuBarIcon) {
        return ReviewWindowExit::hide;
    }
    return cleanInProgress ? ReviewWindowExit::quitWhenCleanEnds : ReviewWindowExit::quit;
}

}  // namespace vorlo::RemovedAppWatchPolicy
