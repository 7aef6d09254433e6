#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Where the large-file feature looks and what it may remove: the walk's
// roots, whether a linked root is followed and where to, the folders the walk
// never enters, Safari download bundles, virtual machines in use, and the one
// gate every Trash removal of a large file passes. Stateless; every test
// reads the disk when it is called, and all may run on any thread.
namespace vorlo::LargeFileScanPolicy {

using LocalDiskTest = std::function<bool(const std::string&)>;
using AppRunningTest = std::function<bool(const std::string& bundleID)>;

// The media libraries the walk does not enter.
const std::set<std::string>& excludedFolderNames();
// Project build and dependency folders, compared with letter case.
const std::set<std::string>& projectArtifactFolderNames();

// Documents, Desktop, Downloads, Movies, Music and Pictures in the home folder.
std::vector<std::string> scanRoots(const std::string& home);
// "Library/Mobile Documents/com~apple~CloudDocs" in the home folder.
std::string iCloudDriveRoot(const std::string& home);
// "Parallels" and "Virtual Machines.localized" in the home folder.
std::vector<std::string> virtualMachineRoots(const std::string& home);

// The volume is a local disk of a local file-system type.
bool isOnLocalDisk(const std::string& path);
// The folder the desktop mounts drives in, where the storage overview finds
// them: "/Volumes", or on Linux "/run/media/<user>" or "/media/<user>".
std::string volumesFolder();

// The folder the walk enters for a root: the root itself when it is not a
// symbolic link; for a link, its destination when that is a folder inside the
// home folder or inside a volume folder, is not the home folder, a folder
// above it, the user's Library (by path or by identity), a volume's root, a
// whole disk or an excluded folder, and is on a local disk; nothing otherwise.
std::optional<std::string> walkedFolder(const std::string& root, const std::string& home,
                                        const std::string& volumes,
                                        const LocalDiskTest& isLocalDisk = isOnLocalDisk);

// Whether the walk must not descend into a folder of this name (hidden, a
// media library, a project artefact folder, an app or plain bundle).
bool isExcludedDirectoryName(std::string_view name);
// Whether a folder above the item is one the walk never enters (virtual
// machines included).
bool isInsideExcludedDirectory(const std::string& path);
// A ".download" bundle holding "Info.plist", directly in ~/Downloads.
bool isSafariDownloadBundle(const std::string& path, const std::string& home);
// Its app runs, or a lock file lies in its first two levels.
bool virtualMachineIsInUse(const std::string& path, const AppRunningTest& isAppRunning);

// The gate of every Trash removal of a large file: a file under a walked scan
// root; a Safari download bundle directly in Downloads; a virtual machine
// under a scan root or a virtual-machine folder that is not in use. Never
// anything in a Library folder or an excluded folder, nor the contents of a
// Safari download bundle.
bool isEligibleForDeletion(const std::string& path, const std::string& home,
                           const std::string& volumes,
                           const LocalDiskTest& isLocalDisk = isOnLocalDisk,
                           const AppRunningTest& isAppRunning = {});

}  // namespace vorlo::LargeFileScanPolicy
