/*
 * Builds the list of app roots and keeps the file of added folders. roots() joins the built-in
 * folders, the accepted drive folders and the stored added folders, testing each added one with
 * refusal() against the roots gathered before it. add() puts a new folder through the same test
 * before it is appended to the file. Both take the drives folder from volumes(), so a
 * ScopedVolumes on the calling thread redirects them together. The skip rule chosen for a root
 * then decides which folders a walk below it leaves out.
 */
#include "core/Apps/AppFolders.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "core/Apps/HandoffStateFile.hpp"
#include "core/Utilities/DirectoryListing.hpp"
#include "core/Utilities/ISO8601Date.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/RemovedAppHandoff.hpp"
#include "platform/FileSystem/FileExistence.hpp"
#include "platform/Locations/Locations.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/Volumes/MountTable.hpp"
#include "platform/Volumes/Volumes.hpp"

namespace vorlo::AppFolders {

namespace {

// Held per thread, so a binding on one thread leaves the others on their default.
thread_local std::optional<std::string> boundVolumes;

bool namesHold(const std::vector<std::string>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The Linux names of the local disk file systems a drive may carry, beside
// the macOS ones of localFileSystems().
const std::vector<std::string>& linuxLocalFileSystems() {
    static const std::vector<std::string> names = {"ext2",  "ext3", "ext4", "xfs",
                                                   "btrfs", "f2fs", "vfat", "hfsplus"};
    return names;
}

// The comparison is exact and case-sensitive; a type in neither list, such as "nfs", counts as not
// local.
bool isLocalFileSystem(std::string_view type) {
    return namesHold(localFileSystems(), type) || namesHold(linuxLocalFileSystems(), type);
}

// The names of the writable local drives mounted directly in "/Volumes".
std::vector<std::string> localWritableMountNames() {
    std::vector<std::string> names;
    for (const auto& mount : MountTable::mounts()) {
        // "/Volumes/Work" splits into the parent "/Volumes" and the name "Work". A drive mounted
        // deeper, at "/Volumes/Work/Inner", has the parent "/Volumes/Work" and is passed over, and
        // so is "/", whose parent is empty.
        const auto slash = mount.mountPoint.rfind('/');
        if (mount.isReadOnly || slash == std::string::npos ||
            mount.mountPoint.substr(0, slash) != "/Volumes" ||
            !isLocalFileSystem(mount.fileSystemType)) {
            continue;
        }
        names.push_back(mount.mountPoint.substr(slash + 1));
    }
    return names;
}

// Dates as written ("2025-03-01T09:30:00Z"), also with a fraction of a second,
// which earlier writers produced and which must not cost the entry.
std::optional<Clock::time_point> lenientDate(std::string text) {
    // In "2025-03-01T09:30:00.250Z" the dot is at index 19 and the digits end before index 23, so
    // ".250" is erased and the "Z" stays. A dot without a digit after it is left in place for the
    // parser to judge.
    const auto dot = text.find('.');
    if (dot != std::string::npos) {
        auto end = dot + 1;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
            ++end;
        }
        if (end > dot + 1) {
            text.erase(dot, end - dot);
        }
    }
    return ISO8601Date::parse(text);
}

// Presence and type are tested before each read, because reading a missing key of a const object
// is undefined and get() throws on a value of another type. Further keys are ignored.
std::optional<PickedFolder> decodePicked(const nlohmann::json& value) {
    if (!value.is_object() || !value.contains("path") || !value["path"].is_string() ||
        !value.contains("dateAdded") || !value["dateAdded"].is_string()) {
        return std::nullopt;
    }
    const auto date = lenientDate(value["dateAdded"].get<std::string>());
    if (!date) {
        return std::nullopt;
    }
    return PickedFolder{value["path"].get<std::string>(), *date};
}

// Writes just the two keys that decodePicked() reads, so further keys of an entry do not outlast
// the next rewrite of the file.
nlohmann::json encodePicked(const PickedFolder& folder) {
    return {{"path", folder.path}, {"dateAdded", ISO8601Date::format(folder.dateAdded)}};
}

// The entries that decode; `damaged` is set when one does not.
std::vector<PickedFolder> decodePickedFolders(HandoffStateFile::Contents& contents) {
    std::vector<PickedFolder> folders;
    for (const auto& element : contents.elements) {
        if (auto folder = decodePicked(element)) {
            folders.push_back(std::move(*folder));
        } else {
            // Set on the caller's own contents through the reference, which is how the mark
            // reaches the contents that update() handed to add().
            contents.damaged = true;
        }
    }
    return folders;
}

}  // namespace

const std::vector<std::string>& localFileSystems() {
    static const std::vector<std::string> names = {"apfs", "hfs", "exfat", "msdos"};
    return names;
}

const std::vector<std::string>& driveMarkers() {
    static const std::vector<std::string> names = {"System", "Users", "Backups.backupdb"};
    return names;
}

const std::vector<std::string>& pickedMarkers() {
    static const std::vector<std::string> names = {"System", "Users", "Backups.backupdb",
                                                   "Library"};
    return names;
}

const std::vector<std::string>& buildOutputNames() {
    static const std::vector<std::string> names = {"build",  "Build",   "Products", "DerivedData",
                                                   "target", "out",     "dist",     "node_modules",
                                                   "Pods",   "Carthage"};
    return names;
}

std::string volumes() {
    // The binding is tested first, so it also wins in a test host.
    if (boundVolumes) {
        return *boundVolumes;
    }
    if (RemovedAppHandoff::runsInTestHost()) {
        return StandardFolders::temporary() + "/vorlo-test-host-" + std::to_string(::getpid()) +
               "/no-volumes";
    }
    return Locations::resolve("/Volumes");
}

// previous_ copies the old binding before the body replaces it, so nested scopes unwind outward:
// when the inner one ends, the outer folder is bound again. This needs scopes destroyed in reverse
// order and on the thread that made them, since the destructor writes to the binding of whatever
// thread it runs on.
ScopedVolumes::ScopedVolumes(std::string folder) : previous_(boundVolumes) {
    boundVolumes = std::move(folder);
}

ScopedVolumes::~ScopedVolumes() {
    boundVolumes = previous_;
}

bool holdsWholeDisk(const std::string& folder, const std::vector<std::string>& markers) {
    return std::any_of(markers.begin(), markers.end(), [&](const std::string& marker) {
        return itemExists(folder + "/" + marker);
    });
}

bool isOnLocalDisk(const std::string& path) {
    return Volumes::isOnLocalDisk(path);
}

bool isReadOnly(const std::string& path) {
    return MountTable::isReadOnly(path);
}

// lstat judges a link by the volume it lies on, while stat follows a linked home folder to the
// volume that holds its contents. If either call fails the answer is false.
bool isOnHomeVolume(const std::string& path, const std::string& home) {
    struct stat item {};
    struct stat homeItem {};
    if (::lstat(path.c_str(), &item) != 0 || ::stat(home.c_str(), &homeItem) != 0) {
        return false;
    }
    return item.st_dev == homeItem.st_dev;
}

std::vector<std::string> builtInRoots(const std::string& home) {
    return {PathContainment::standardized(Locations::resolve("/Applications")),
            PathContainment::standardized(home + "/Applications")};
}

std::vector<std::string> driveRoots(const std::string& volumesFolder,
                                    const VolumeTest& isLocalDisk) {
    const std::string base = PathContainment::standardized(volumesFolder);
    std::vector<std::string> names;
    // For "/Volumes" itself the names come from the mount table, so a plain folder lying there
    // without a drive mounted on it is not considered. Another base is listed from disk, and one
    // that cannot be listed gives no drives.
    if (base == "/Volumes") {
        names = localWritableMountNames();
    } else {
        names = directoryEntryNames(base).value_or(std::vector<std::string>{});
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> result;
    for (const auto& name : names) {
        const std::string drive = base + "/" + name;
        // Names from a directory listing have had no test yet, so the read-only test is needed
        // here although the mount table branch has made it. A drive with "System" beside
        // "Applications" is left out as a whole disk; a "Library" folder at its top does not
        // matter, because driveMarkers() lacks that name.
        if (PathText::beginsWith(name, ".") || !itemIsFolder(drive) || !isLocalDisk(drive) ||
            isReadOnly(drive) || holdsWholeDisk(drive, driveMarkers()) ||
            !itemIsFolder(drive + "/Applications")) {
            continue;
        }
        result.push_back(drive + "/Applications");
    }
    return result;
}

std::vector<std::string> roots(const std::string& home) {
    std::vector<std::string> result = builtInRoots(home);
    // Read once, so that the drive list and the refusal tests below work with the same folder.
    const std::string volumesFolder = volumes();
    for (auto& drive : driveRoots(volumesFolder)) {
        result.push_back(std::move(drive));
    }
    // The result grows during the loop, so each added folder is tested against those accepted
    // before it. Once "<home>/Tools" is in, a later "<home>/Tools/Extra" is refused as already
    // included, and so is a second entry for "<home>/Tools".
    for (const auto& picked : pickedFolders()) {
        const std::string path = PathContainment::standardized(picked.path);
        // A folder on a detached drive is passed over but stays in the file, so it can become a
        // root again when the drive returns.
        if (!itemExists(path) || refusal(path, home, result, volumesFolder)) {
            continue;
        }
        result.push_back(path);
    }
    return result;
}

// The name test needs no file access and runs first. pickedMarkers() also covers "Library", so a
// copied home folder below a root is skipped too.
bool walkSkips(const std::string& folder) {
    return namesHold(buildOutputNames(), PathText::lastComponent(folder)) ||
           itemExists(folder + "/.git") || holdsWholeDisk(folder, pickedMarkers());
}

// The root is compared as text with the standardized built-in roots, so it must be standardized as
// well; a built-in root spelled another way would get walkSkips.
AppBundleReach::SkipRule skipRule(const std::string& root, const std::string& home) {
    if (namesHold(builtInRoots(home), root)) {
        return {};
    }
    return walkSkips;
}

std::optional<std::vector<std::string>> appBundleURLs(const std::string& root,
                                                      const std::string& home) {
    return AppBundleReach::appBundleURLs(root, skipRule(PathContainment::standardized(root), home));
}

std::optional<int> folderDepth(const std::string& appPath, const std::vector<std::string>& roots,
                               const std::string& home) {
    const auto root = std::find_if(roots.begin(), roots.end(), [&](const std::string& candidate) {
        return PathContainment::isInside(appPath, candidate);
    });
    if (root == roots.end()) {
        return std::nullopt;
    }
    // Just the root found is passed on, so the depth is not measured from another root that also
    // holds the app.
    return AppBundleReach::folderDepth(appPath, {*root}, skipRule(*root, home));
}

std::string pickedFoldersFile() {
    return RemovedAppHandoff::root() + "/app-folders.json";
}

std::vector<PickedFolder> pickedFolders() {
    // A named local is needed because decoding may set its damaged mark, which is then dropped
    // with it.
    auto contents = HandoffStateFile::read(pickedFoldersFile());
    return decodePickedFolders(contents);
}

AddResult add(const std::string& picked, const std::string& home, Clock::time_point date) {
    // roots() includes the folders stored so far, so adding an accepted one a second time is
    // refused. A refusal returns before the file is touched and leaves saveFailed false.
    if (auto refused = refusal(picked, home, roots(home), volumes())) {
        return AddResult{refused, false};
    }
    const PickedFolder folder{PathContainment::standardized(picked), date};
    const bool saved = HandoffStateFile::update(
        pickedFoldersFile(),
        [&](HandoffStateFile::Contents& contents) -> std::optional<nlohmann::json> {
            // The array is rebuilt from the contents update() passes in, not from the earlier read
            // in roots(), so an entry another process added in between is kept. Entries that do
            // not decode are left out of the new array.
            nlohmann::json array = nlohmann::json::array();
            for (const auto& kept : decodePickedFolders(contents)) {
                array.push_back(encodePicked(kept));
            }
            array.push_back(encodePicked(folder));
            return array;
        });
    // A failed save is reported without a refusal, so a caller must look at both fields before
    // taking the folder as added.
    return AddResult{std::nullopt, !saved};
}

}  // namespace vorlo::AppFolders
