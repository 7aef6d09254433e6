#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Helper/AppBundleReach.hpp"

// The folders in which the system looks for installed apps (its app roots):
// "/Applications", the user's own Applications folder, the Applications
// folder of every local, writable drive and the folders the user added
// ("app-folders.json" in the hand-off folder, which the watch agent reads
// too); the rules a folder the user picks must pass; the skip rule of walks
// below a root; and a few volume tests. Nothing is cached: every call reads
// the file system afresh. Safe on any thread.
namespace vorlo::AppFolders {

using Clock = std::chrono::system_clock;
// Answers whether the volume holding a path is acceptable.
using VolumeTest = std::function<bool(const std::string& path)>;

// "apfs", "hfs", "exfat", "msdos".
const std::vector<std::string>& localFileSystems();
// "System", "Users", "Backups.backupdb".
const std::vector<std::string>& driveMarkers();
// The drive markers and "Library".
const std::vector<std::string>& pickedMarkers();
// Folder names a walk below an added root never enters ("build", "node_modules", ...).
const std::vector<std::string>& buildOutputNames();

// The folder drives are mounted under: "/Volumes" through the locations table;
// in a hosted run "<tmp>/vorlo-test-host-<pid>/no-volumes"; or the folder
// bound on this thread.
std::string volumes();
class ScopedVolumes {
  public:
    explicit ScopedVolumes(std::string folder);
    ~ScopedVolumes();
    ScopedVolumes(const ScopedVolumes&) = delete;
    ScopedVolumes& operator=(const ScopedVolumes&) = delete;

  private:
    std::optional<std::string> previous_;
};

// One folder the user added.
struct PickedFolder {
    std::string path;
    Clock::time_point dateAdded;
    friend bool operator==(const PickedFolder&, const PickedFolder&) = default;
};

// Why a picked folder cannot become an app folder (in the order the rules run).
enum class Refusal {
    notAFolder,
    outsideHomeAndDrives,
    tooBroad,
    insideLibraryOrBundle,
    throughLink,
    notOnWritableLocalDisk,
    holdsWholeDisk,
    syncs,
    alreadyIncluded,
    holdsAnotherFolder,
};

struct AddResult {
    std::optional<Refusal> refusal;
    bool saveFailed = false;
};

// An item named like one of the markers lies directly in the folder: it holds
// a whole disk (a system, the users' folders, a backup, a home folder).
bool holdsWholeDisk(const std::string& folder, const std::vector<std::string>& markers);

// The volume tests.
bool isOnLocalDisk(const std::string& path);
// True also when it cannot be learned.
bool isReadOnly(const std::string& path);
// The item itself (a link not followed) and the home folder share a device.
bool isOnHomeVolume(const std::string& path, const std::string& home);

// "/Applications" and "<home>/Applications".
std::vector<std::string> builtInRoots(const std::string& home);
// The built-in roots, the drive roots, then the added folders that exist and
// pass the rules, in that order.
std::vector<std::string> roots(const std::string& home);
// The "Applications" folders of the acceptable drives, in drive-name order.
std::vector<std::string> driveRoots(const std::string& volumesFolder,
                                    const VolumeTest& isLocalDisk = isOnLocalDisk);

// Whether a walk below an added or drive root must not enter the folder.
bool walkSkips(const std::string& folder);
// No rule for the built-in roots; walkSkips for every other root.
AppBundleReach::SkipRule skipRule(const std::string& root, const std::string& home);
// The app bundles below a root under its skip rule; nothing when the root
// cannot be listed.
std::optional<std::vector<std::string>> appBundleURLs(const std::string& root,
                                                      const std::string& home);
// The app's depth below the first root that holds it, under that root's rule.
std::optional<int> folderDepth(const std::string& appPath, const std::vector<std::string>& roots,
                               const std::string& home);

// The first rule the picked folder breaks; nothing when it is acceptable.
std::optional<Refusal> refusal(const std::string& picked, const std::string& home,
                               const std::vector<std::string>& otherRoots,
                               const std::string& volumesFolder,
                               const VolumeTest& isLocalDisk = isOnLocalDisk);

// "<hand-off folder>/app-folders.json".
std::string pickedFoldersFile();
// The added folders in file order. Entries that do not decode are passed
// over (dates with fractional seconds read); a missing or unreadable file
// gives none.
std::vector<PickedFolder> pickedFolders();
// Adds the folder when it passes the rules. The file is read, extended and
// rewritten under a lock shared by every process, so concurrent adds all
// land; a damaged file keeps its readable entries and is moved aside.
AddResult add(const std::string& picked, const std::string& home, Clock::time_point date);

}  // namespace vorlo::AppFolders

namespace vorlo::AppFolderListing {

// The sentence that explains a refusal.
std::string message(AppFolders::Refusal refusal);

}  // namespace vorlo::AppFolderListing
