/*
 * Decides which folders a large-file scan covers and which found items may be deleted. Paths are
 * judged both as written and with links resolved, so a link can't carry an item past the
 * exclusions. walkedFolder() turns a root into the folder really walked, or into nothing when a
 * link leads somewhere too broad or out of bounds. isEligibleForDeletion() builds on it: the item
 * must exist, pass the exclusions in both forms and lie under a walked root, and a folder must
 * also be a recognised bundle. Nothing is cached between calls, so each answer reflects the disk
 * at that moment.
 */
#include "core/LargeFiles/LargeFileScanPolicy.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <unordered_set>

#include "core/LargeFiles/LargeFileKind.hpp"
#include "core/Safety/DeletionSafetyPolicy.hpp"
#include "core/Utilities/FileIdentity.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/Volumes/MountedVolumes.hpp"
#include "platform/Volumes/Volumes.hpp"

namespace vorlo::LargeFileScanPolicy {

namespace {

using PathText::asciiLowercased;
using PathText::beginsWith;
using PathText::components;
using PathText::lastComponent;
using PathText::pathExtension;

// Entries must be lower-case, because names have their extension lower-cased before the lookup.
const std::set<std::string>& excludedBundleExtensions() {
    static const std::set<std::string> all = {
        "app", "photoslibrary", "imovielibrary", "tvlibrary", "musiclibrary", "theater", "bundle"};
    return all;
}

// Names looked for directly inside a link's destination; finding one marks it as a whole disk or a
// system's top folder.
constexpr const char* wholeDiskMarkers[] = {"System", "Users", "Library", "Backups.backupdb"};

// The path with links resolved, then standardized.
std::string resolvedForm(const std::string& path) {
    return PathContainment::resolved(path);
}

// The closing slash keeps prefix tests on folder boundaries: without it "/a/Movies" would also
// match "/a/Movies2/clip.mov".
std::string withSlash(const std::string& path) {
    return !path.empty() && path.back() == '/' ? path : path + "/";
}

// "/a/b" gives "/a"; "/a" and a name without a slash both give "/", which is where climbing loops
// stop.
std::string parentOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

// Folder names are compared with exact case, extensions without regard to case. Virtual-machine
// extensions count here, unlike in isExcludedDirectoryName(), so that the contents of such a
// bundle are ruled out.
bool isExcludedComponent(std::string_view name) {
    if (beginsWith(name, ".")) {
        return true;
    }
    const std::string text(name);
    if (excludedFolderNames().count(text) > 0 || projectArtifactFolderNames().count(text) > 0) {
        return true;
    }
    const std::string ext = asciiLowercased(pathExtension(name));
    return excludedBundleExtensions().count(ext) > 0 ||
           LargeFileKind::virtualMachineExtensions().count(ext) > 0;
}

// The identities of the folder and of every readable folder above it.
std::unordered_set<FileIdentity> identitiesOfFolderAndAbove(const std::string& path) {
    std::unordered_set<FileIdentity> out;
    std::string current = resolvedForm(path);
    while (true) {
        // A folder whose identity can't be read is skipped, and the climb goes on to its parent.
        if (auto identity = FileIdentity::forPath(current)) {
            out.insert(*identity);
        }
        if (current == "/") {
            return out;
        }
        current = parentOf(current);
    }
}

// Compares without regard to case, against the home folder both as written and with links
// resolved. The prefix ends in a slash, so it matches what lies in Library, not the Library folder
// itself.
bool isInHomeLibrary(const std::string& path, const std::string& home) {
    const std::string lower = asciiLowercased(path);
    return beginsWith(lower, asciiLowercased(PathContainment::standardized(home) + "/Library/")) ||
           beginsWith(lower, asciiLowercased(resolvedForm(home) + "/Library/"));
}

}  // namespace

const std::set<std::string>& excludedFolderNames() {
    static const std::set<std::string> all = {"Photos Library.photoslibrary",
                                              "Photo Booth Library",
                                              "iMovie Library.imovielibrary",
                                              "iMovie Theater.theater",
                                              "TV Library.tvlibrary",
                                              "Music Library.musiclibrary",
                                              "GarageBand"};
    return all;
}

const std::set<std::string>& projectArtifactFolderNames() {
    static const std::set<std::string> all = {
        "node_modules",   "bower_components", "Pods",          "Carthage", "DerivedData", "vendor",
        "venv",           "__pycache__",      "site-packages", "target",   "build",       "Build",
        "SourcePackages", "intermediates",    "dist",          "out"};
    return all;
}

std::vector<std::string> scanRoots(const std::string& home) {
    std::vector<std::string> out;
    for (const char* name : {"Documents", "Desktop", "Downloads", "Movies", "Music", "Pictures"}) {
        out.push_back(PathContainment::standardized(home + "/" + name));
    }
    return out;
}

// Paths under this root contain "/Library/", so isEligibleForDeletion() refuses them.
std::string iCloudDriveRoot(const std::string& home) {
    return PathContainment::standardized(home + "/Library/Mobile Documents/com~apple~CloudDocs");
}

// These roots count for virtual-machine bundles only; a plain file in them is not eligible for
// deletion.
std::vector<std::string> virtualMachineRoots(const std::string& home) {
    return {PathContainment::standardized(home + "/Parallels"),
            PathContainment::standardized(home + "/Virtual Machines.localized")};
}

bool isOnLocalDisk(const std::string& path) {
    return Volumes::isOnLocalDisk(path);
}

std::string volumesFolder() {
    return MountedVolumes::folder();
}

std::optional<std::string> walkedFolder(const std::string& root, const std::string& home,
                                        const std::string& volumes,
                                        const LocalDiskTest& isLocalDisk) {
    // A root that isn't itself a link is returned unchanged, with none of the checks below. They
    // apply only to a link's destination.
    if (!itemIsLink(PathContainment::standardized(root))) {
        return root;
    }
    const std::string destination = resolvedForm(root);
    if (!targetIsFolder(destination)) {
        return std::nullopt;
    }
    const std::string h = resolvedForm(home);
    const std::string v = resolvedForm(volumes);
    // The destination must lie in the home folder or under the volumes folder.
    if (!PathContainment::isInside(destination, h) && !PathContainment::isInside(destination, v)) {
        return std::nullopt;
    }
    // The home folder, or a folder that holds it, would widen one root to everything in the home.
    if (destination == h || PathContainment::isInside(h, destination)) {
        return std::nullopt;
    }
    // Every part of the path is tested, not just the last: "/Volumes/Disk/build/Movies" is refused
    // because of "build".
    for (const auto& part : components(destination)) {
        if (asciiLowercased(part) == "library" || isExcludedComponent(part)) {
            return std::nullopt;
        }
    }
    // Compares file identities rather than text, so the home Library is recognised even when the
    // destination reaches it under another path.
    if (auto library = FileIdentity::forPath(h + "/Library")) {
        if (identitiesOfFolderAndAbove(destination).count(*library) > 0) {
            return std::nullopt;
        }
    }
    // The same identity test for the home folder and the folders above it.
    if (auto identity = FileIdentity::forPath(destination)) {
        if (identitiesOfFolderAndAbove(home).count(*identity) > 0) {
            return std::nullopt;
        }
    }
    // "/Volumes/Disk" is a volume's top folder and is refused, while "/Volumes/Disk/Movies" goes
    // on to the next checks.
    if (parentOf(destination) == v) {
        return std::nullopt;
    }
    if (Volumes::isVolumeRoot(destination)) {
        return std::nullopt;
    }
    for (const char* marker : wholeDiskMarkers) {
        struct stat st {};
        // lstat doesn't follow links, so a marker that is itself a link counts too, even a
        // dangling one.
        if (::lstat((destination + "/" + marker).c_str(), &st) == 0) {
            return std::nullopt;
        }
    }
    // Without a test function a linked root gives nothing, just as when the test says no.
    if (isLocalDisk && isLocalDisk(destination)) {
        return destination;
    }
    return std::nullopt;
}

// Takes a single name, not a path. Virtual-machine bundles are not reported as excluded here,
// though isInsideExcludedDirectory() does rule out their contents.
bool isExcludedDirectoryName(std::string_view name) {
    const std::string text(name);
    if (beginsWith(name, ".") || excludedFolderNames().count(text) > 0 ||
        projectArtifactFolderNames().count(text) > 0) {
        return true;
    }
    return excludedBundleExtensions().count(asciiLowercased(pathExtension(name))) > 0;
}

bool isInsideExcludedDirectory(const std::string& path) {
    auto parts = components(PathContainment::standardized(path));
    if (!parts.empty()) {
        // The item's own name is left out: "Movies/x.pvm" passes, while "Movies/x.pvm/disk" is
        // refused because of its parent.
        parts.pop_back();
    }
    for (const auto& part : parts) {
        if (isExcludedComponent(part)) {
            return true;
        }
    }
    return false;
}

// Three things must hold: a "download" extension, a place directly in Downloads once links are
// resolved, and an Info.plist inside. The extension alone is not enough.
bool isSafariDownloadBundle(const std::string& path, const std::string& home) {
    const std::string standardized = PathContainment::standardized(path);
    if (asciiLowercased(pathExtension(lastComponent(standardized))) != "download") {
        return false;
    }
    if (resolvedForm(parentOf(standardized)) != resolvedForm(home + "/Downloads")) {
        return false;
    }
    return targetExists(standardized + "/Info.plist");
}

bool virtualMachineIsInUse(const std::string& path, const AppRunningTest& isAppRunning) {
    const std::string bundle = PathContainment::standardized(path);
    if (auto app = virtualMachineApp(pathExtension(lastComponent(bundle)))) {
        const std::string bundleID(VirtualMachineApps::bundleID(*app));
        const bool running =
            isAppRunning ? isAppRunning(bundleID) : DeletionSafetyPolicy::isAppRunning(bundleID);
        if (running) {
            return true;
        }
    }
    // A lock file in the first two levels means the machine is open.
    namespace fs = std::filesystem;
    std::error_code error;
    fs::recursive_directory_iterator it(bundle, error);
    if (error) {
        return false;
    }
    for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error) {
            return false;
        }
        // Direct children have depth 0 and are entered; those at depth 1 are tested but not
        // entered. So "x.pvm/a/b.lck" is found and "x.pvm/a/b/c.lck" is not.
        if (it.depth() >= 1) {
            it.disable_recursion_pending();
        }
        // Only the name counts, so a folder ending in ".lck" is taken as a lock as well.
        const std::string ext = asciiLowercased(pathExtension(it->path().filename().string()));
        if (ext == "lck" || ext == "lock") {
            return true;
        }
    }
    return false;
}

bool isEligibleForDeletion(const std::string& path, const std::string& home,
                           const std::string& volumes, const LocalDiskTest& isLocalDisk,
                           const AppRunningTest& isAppRunning) {
    const std::string s = PathContainment::standardized(path);
    // Asked through a link: a dangling link is not eligible, and a link to a
    // folder counts as a folder (refused unless it is a bundle named below).
    if (!targetExists(s)) {
        return false;
    }
    const bool isFolder = targetIsFolder(s);
    if (s.find("/Library/") != std::string::npos || isInHomeLibrary(s, home) ||
        isInsideExcludedDirectory(s)) {
        return false;
    }
    // Resolves links in the parent only and keeps the item's own name. An item that is a link is
    // thus judged by where the link lies, not by where it points.
    const std::string r =
        PathContainment::standardized(withSlash(resolvedForm(parentOf(s))) + lastComponent(s));
    // The exclusions are repeated because a linked parent may lead into a Library or an excluded
    // folder that the written path doesn't show.
    if (r.find("/Library/") != std::string::npos || isInHomeLibrary(r, home) ||
        isInsideExcludedDirectory(r)) {
        return false;
    }

    // Gives the root in the same resolved form as r, with a closing slash, so the two can be
    // compared as prefixes.
    auto walkedPath = [&](const std::string& root) -> std::optional<std::string> {
        auto folder = walkedFolder(root, home, volumes, isLocalDisk);
        if (!folder) {
            return std::nullopt;
        }
        return withSlash(resolvedForm(*folder));
    };
    auto isUnder = [&](const std::vector<std::string>& roots) {
        for (const auto& root : roots) {
            auto walked = walkedPath(root);
            if (walked && beginsWith(r, *walked)) {
                return true;
            }
        }
        return false;
    };

    const std::string downloads = PathContainment::standardized(home + "/Downloads");
    if (auto dl = walkedPath(downloads); dl && beginsWith(r, *dl)) {
        // For "Downloads/a.download/part" the rest has two components, so the first is tested as a
        // bundle. The bundle itself has just one and passes on to the folder rules.
        const auto rest = components(std::string_view(r).substr(dl->size()));
        if (rest.size() > 1 && isSafariDownloadBundle(*dl + rest.front(), home)) {
            return false;  // nothing inside a download bundle goes on its own
        }
    }
    if (!isFolder) {
        return isUnder(scanRoots(home));
    }
    if (isSafariDownloadBundle(s, home)) {
        return isUnder({downloads});
    }
    // The location is checked first, so the running test and the search for lock files are made
    // only for a bundle under an accepted root.
    if (virtualMachineApp(pathExtension(lastComponent(s)))) {
        if (isUnder(scanRoots(home)) || isUnder(virtualMachineRoots(home))) {
            return !virtualMachineIsInUse(s, isAppRunning);
        }
        return false;
    }
    // A folder that is neither kind of bundle is refused wherever it lies.
    return false;
}

}  // namespace vorlo::LargeFileScanPolicy
