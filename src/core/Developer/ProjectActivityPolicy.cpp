/*
 * Both questions about a project are answered from modification times, git's own files and the
 * working directories handed in, with one git directory found by climbing from the project towards
 * the home folder. `isInUse` compares those directories with the spellings of the root and then
 * looks for git's locks. `activity` reads the artefacts' times and passes them to
 * `activityWithSeenArtifacts`, which goes from cheap evidence to costly: artefact times, git
 * files, the root itself, and last a bounded depth-first walk. The first recent time ends the
 * search, so the walk runs only when all the earlier steps found nothing.
 */
#include "core/Developer/ProjectActivityPolicy.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "core/Developer/GitRepositoryFinder.hpp"
#include "core/Developer/ProjectArtifactCatalog.hpp"
#include "core/Developer/ResolvedProjectRoot.hpp"
#include "core/Safety/ProtectedLocations.hpp"
#include "core/Utilities/DirectoryListing.hpp"
#include "core/Utilities/DirectoryListingMemo.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"

namespace vorlo::ProjectActivityPolicy {

namespace {

using Clock = std::chrono::system_clock;
using PathText::asciiLowercased;

// Works on the text alone: "/a/b/" gives "/a", "/a" gives "/", and a name without a slash gives
// ".". "/" is its own parent, so a loop that climbs needs its own stop condition.
std::string parentFolder(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    auto slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return ".";
    }
    return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

// Gives one or two spellings, the path as passed in first. The resolved one is added only when it
// differs, and under limited access it comes from `readablePath`; without an answer only the given
// spelling is compared.
std::vector<std::string> pathSpellings(const std::string& path, ScanAccess access,
                                       const std::string& home,
                                       const ResolvedProjectRoot* resolvedRoot) {
    std::vector<std::string> spellings = {path};
    std::optional<std::string> resolved;
    if (access == ScanAccess::full) {
        resolved = resolvedRoot ? resolvedRoot->resolved(path) : PathContainment::resolved(path);
    } else {
        resolved = ProtectedLocations::readablePath(path, home);
    }
    if (resolved && *resolved != path) {
        spellings.push_back(*resolved);
    }
    return spellings;
}

// Strictly later: a time equal to the cut-off is not recent, nor is an item whose time cannot be
// read.
bool isRecent(const std::string& path, Clock::time_point since) {
    auto date = modificationDate(path);
    return date && *date > since;
}

}  // namespace

// Git creates these while it rewrites the index or moves HEAD, and removes them afterwards.
// `isInUse` goes by their presence and does not look at their age.
const std::vector<std::string>& gitLockFiles() {
    static const std::vector<std::string> names = {"index.lock", "HEAD.lock"};
    return names;
}

// Staging, committing, switching branches and fetching touch these, so such work shows even when
// no file of the project itself carries a new time.
const std::vector<std::string>& gitActivityFiles() {
    static const std::vector<std::string> names = {"index", "HEAD", "logs/HEAD", "FETCH_HEAD",
                                                   "ORIG_HEAD"};
    return names;
}

// The walk passes these over by name alone, without looking for a project marker. A name added
// here hides the contents of every folder so called, so ambiguous names such as "build" are left
// to `isBuildOutput`.
const std::set<std::string>& neverEditedFolderNames() {
    static const std::set<std::string> names = {
        ".git", "node_modules", "venv", "Pods", "DerivedDataCache", "dist-newstyle", "zig-cache"};
    return names;
}

std::optional<Clock::time_point> modificationDate(const std::string& path) {
    struct stat st {};
    // `lstat` also succeeds for a link whose target is gone. That matters because `gitDirectory`
    // and `isInUse` use this function as an existence test too.
    if (::lstat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return Clock::from_time_t(st.st_mtim.tv_sec);
}

bool isNeverEdited(std::string_view folderName) {
    const std::string name(folderName);
    if (neverEditedFolderNames().count(name) > 0) {
        return true;
    }
    // A dotted catalogue name such as ".next" is enough on its own. "target" or "build" is not,
    // since a folder written by hand may bear that name.
    return !name.empty() && name[0] == '.' &&
           ProjectArtifactCatalog::artifactFolderNames().count(name) > 0;
}

// Matches a rule's folder from its last piece upwards, then asks for the markers in what remains.
// For "/h/app/project/target" and the rule "project/target", "target" and "project" match in turn,
// which leaves "/h/app" as the root to test.
bool isBuildOutput(const std::string& folder, std::string_view name) {
    for (const auto& rule : ProjectArtifactCatalog::rules()) {
        std::vector<std::string> pieces;
        std::size_t start = 0;
        while (start <= rule.folder.size()) {
            auto slash = rule.folder.find('/', start);
            auto end = slash == std::string::npos ? rule.folder.size() : slash;
            if (end > start) {
                pieces.push_back(rule.folder.substr(start, end - start));
            }
            if (slash == std::string::npos) {
                break;
            }
            start = slash + 1;
        }
        // The empty test must come first, as `back()` on an empty vector is undefined. Comparing
        // the last piece drops most rules before any marker is looked for.
        if (pieces.empty() || pieces.back() != name) {
            continue;
        }
        std::string current = folder;
        bool matches = true;
        for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
            if (PathText::lastComponentIgnoringTrailingSlashes(current) != *it) {
                matches = false;
                break;
            }
            current = parentFolder(current);
        }
        if (matches && rule.matchesRoot(current)) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> gitDirectory(const std::string& projectRoot, ScanAccess access,
                                        const std::string& home) {
    // The closing slash keeps "/home/al" from matching "/home/alice". It also leaves out the home
    // folder itself, so the climb ends there and a repository directly in it is not found.
    const std::string homePrefix = !home.empty() && home.back() == '/' ? home : home + "/";
    std::string current = projectRoot;
    std::optional<std::string> holder;
    while (current.rfind(homePrefix, 0) == 0) {
        // A folder listed just before, without the name, has none.
        const auto* listed = DirectoryListingMemo::find(current);
        // The binary search relies on the listing being sorted. A folder that has no listing, or
        // whose listing has the name, goes on to the check on disk.
        if (listed && !std::binary_search(listed->begin(), listed->end(), ".git")) {
            current = parentFolder(current);
            continue;
        }
        // Any type of item counts: in linked worktrees and submodules ".git" is a file naming the
        // real directory. The nearest holder wins.
        if (modificationDate(current + "/.git")) {
            holder = current;
            break;
        }
        current = parentFolder(current);
    }
    if (!holder) {
        return std::nullopt;
    }
    if (access == ScanAccess::limited &&
        !ProtectedLocations::readablePath(*holder + "/.git", home)) {
        return std::nullopt;
    }
    auto directory = GitRepositoryFinder::gitDirectory(*holder);
    if (!directory) {
        return std::nullopt;
    }
    // Asked again for the result, because a ".git" file can lead to a folder far from its holder,
    // which limited access may not cover.
    if (access == ScanAccess::limited && !ProtectedLocations::readablePath(*directory, home)) {
        return std::nullopt;
    }
    return directory;
}

bool isInUse(const std::string& projectRoot, const LiveContext& live, ScanAccess access,
             const std::string& home, const ResolvedProjectRoot* resolvedRoot,
             const std::optional<std::string>* knownGitDirectory) {
    auto spellings = pathSpellings(projectRoot, access, home, resolvedRoot);
    for (auto& spelling : spellings) {
        spelling = asciiLowercased(spelling);
    }
    for (const auto& directory : live.workingDirectories) {
        const std::string lower = asciiLowercased(directory);
        for (const auto& spelling : spellings) {
            // Only this direction counts: a shell in "/h/app/src" keeps "/h/app" in use, one in
            // "/h" does not.
            if (PathContainment::isSameOrInside(lower, spelling)) {
                return true;
            }
        }
    }
    // A null pointer means nobody has looked yet. A pointer to an empty optional means the lookup
    // found no repository, and it is not repeated.
    const auto git =
        knownGitDirectory ? *knownGitDirectory : gitDirectory(projectRoot, access, home);
    if (!git) {
        return false;
    }
    for (const auto& lock : gitLockFiles()) {
        if (modificationDate(*git + "/" + lock)) {
            return true;
        }
    }
    return false;
}

Activity activity(Clock::time_point since, const std::string& projectRoot,
                  const std::vector<std::string>& artifactPaths, ScanAccess access,
                  const std::string& home, std::size_t entryLimit,
                  const ResolvedProjectRoot* givenRoot,
                  const std::optional<std::string>* knownGitDirectory) {
    std::vector<SeenArtifact> artifacts;
    artifacts.reserve(artifactPaths.size());
    // `inRootWithoutLinks` stays false here, so these artefacts are resolved the general way and
    // the walk still looks at them.
    for (const auto& path : artifactPaths) {
        artifacts.push_back({path, modificationDate(path)});
    }
    return activityWithSeenArtifacts(since, projectRoot, artifacts, access, home, entryLimit,
                                     givenRoot, knownGitDirectory);
}

Activity activityWithSeenArtifacts(Clock::time_point since, const std::string& projectRoot,
                                   const std::vector<SeenArtifact>& seenArtifacts,
                                   ScanAccess access, const std::string& home,
                                   std::size_t entryLimit, const ResolvedProjectRoot* givenRoot,
                                   const std::optional<std::string>* knownGitDirectory) {
    for (const auto& artifact : seenArtifacts) {
        // A time handed in may carry a fraction, while `modificationDate` drops it. Rounding down
        // makes both compare alike: 100.7 against a cut-off of 100 counts as 100, which is not
        // later.
        if (artifact.modified &&
            std::chrono::floor<std::chrono::seconds>(*artifact.modified) > since) {
            return Activity::active;
        }
    }
    if (const auto git =
            knownGitDirectory ? *knownGitDirectory : gitDirectory(projectRoot, access, home)) {
        for (const auto& file : gitActivityFiles()) {
            if (isRecent(*git + "/" + file, since)) {
                return Activity::active;
            }
        }
    }
    // A folder's own time changes when an entry directly in it is added, removed or renamed, so
    // this also catches deletions, which the walk cannot see.
    if (isRecent(projectRoot, since)) {
        return Activity::active;
    }
    if (projectRoot == home) {
        return Activity::inactive;
    }
    auto top = directoryEntryNames(projectRoot);
    if (!top) {
        return Activity::inactive;
    }
    // The root is resolved once; its artefacts and the folders the walk meets
    // are resolved from it without following the parent folders again.
    std::optional<ResolvedProjectRoot> ownRoot;
    // A root resolved for another path is ignored. `ownRoot` is declared outside the expression so
    // that the reference stays valid through the walk.
    const ResolvedProjectRoot& resolvedRoot =
        givenRoot && givenRoot->root() == projectRoot ? *givenRoot : ownRoot.emplace(projectRoot);
    std::set<std::string> artifacts;
    // Folders of the root already seen as unchanged artefacts: the walk
    // would pass them over.
    std::set<std::string> seenInRoot;
    for (const auto& artifact : seenArtifacts) {
        // Only artefacts known to be plain folders in the root may enter `seenInRoot`. Their times
        // were compared above, so skipping them loses nothing.
        if (artifact.inRootWithoutLinks && resolvedRoot.root() == projectRoot) {
            artifacts.insert(resolvedRoot.resolvedWalked(artifact.path));
            seenInRoot.insert(artifact.path);
        } else {
            artifacts.insert(resolvedRoot.resolved(artifact.path));
        }
    }
    const auto& artifactNames = ProjectArtifactCatalog::artifactFolderNames();

    // A depth-first walk in listing order; each folder's entries are listed
    // when the walk reaches them. Unreadable entries and folders are passed
    // over, as an enumeration that always continues would.
    struct Level {
        std::string folder;
        std::vector<std::string> names;
        std::size_t next = 0;
    };
    std::vector<Level> stack;
    stack.push_back({projectRoot, std::move(*top), 0});
    // Links are never entered, so every folder the walk reaches lies below
    // the root through plain folders (when the root is spelled as resolved
    // paths expect it).
    const bool walkedFromRoot = resolvedRoot.root() == projectRoot && projectRoot != "/";
    std::size_t count = 0;
    while (!stack.empty()) {
        // The push at the end of a pass can move the vector's storage, so `level` must not be used
        // after it. `name` and `path` are copies and stay valid.
        Level& level = stack.back();
        if (level.next >= level.names.size()) {
            stack.pop_back();
            continue;
        }
        const std::string name = level.names[level.next++];
        const std::string path = level.folder + "/" + name;
        // Each entry counts, links and skipped folders included, and the limit is tested before
        // the entry's time. With a limit of 2 the third entry ends the walk even if it is recent.
        if (++count > entryLimit) {
            return Activity::tooBigToCheck;
        }
        if (stack.size() == 1 && seenInRoot.count(path) > 0) {
            continue;
        }
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) {
            continue;
        }
        // Tested before the folder skips below: a "node_modules" whose own time is recent counts
        // as activity although it is never entered.
        if (Clock::from_time_t(st.st_mtim.tv_sec) > since) {
            return Activity::active;
        }
        if (!S_ISDIR(st.st_mode)) {
            continue;
        }
        if (isNeverEdited(name)) {
            continue;
        }
        // The name test spares most folders the resolving and the marker checks. A "target" beside
        // a nested "Cargo.toml" is passed over, while a "build" that is neither a known artefact
        // nor matched by a rule is walked like any source folder.
        if (artifactNames.count(name) > 0 &&
            (artifacts.count(walkedFromRoot ? resolvedRoot.resolvedWalked(path)
                                            : PathContainment::resolved(path)) > 0 ||
             isBuildOutput(path, name))) {
            continue;
        }
        if (!ProtectedLocations::isReadable(path, access, home)) {
            continue;
        }
        if (auto names = directoryEntryNames(path)) {
            stack.push_back({path, std::move(*names), 0});
        }
    }
    return Activity::inactive;
}

}  // namespace vorlo::ProjectActivityPolicy
