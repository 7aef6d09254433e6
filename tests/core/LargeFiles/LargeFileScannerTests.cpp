/*
 * Builds real folder trees in temporary directories and checks which files a scan lists, what its
 * summary reports and which items may be moved to the Trash. `options` fixes the answers a scan
 * would otherwise take from the machine, and `scan` runs the walk to its end and gathers its
 * events. `allocated` and `sparse` make files with and without data blocks, because size is
 * measured by the space taken on disk. Two tests replace process-wide state, the cloud answers and
 * the system root, and put it back, so they must not overlap with other tests in one process.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "core/LargeFiles/LargeFileScanPolicy.hpp"
#include "core/LargeFiles/LargeFileScanner.hpp"
#include "platform/CloudItems/CloudItems.hpp"
#include "platform/Locations/Locations.hpp"
#include "support/AccessTimes.hpp"
#include "support/AllocatedFile.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
using namespace vorlo;
using vorlo::testing::TempDir;

namespace {

using Clock = std::chrono::system_clock;
// 65,536 bytes, small enough that trees of hundreds of files stay cheap to write. It is a multiple
// of 4096, so `kFloor - 4096` falls short of the floor by a whole 4 KiB.
constexpr std::int64_t kFloor = 64 * 1024;

// Makes a file that really takes up `bytes` on disk. A case that expects a row needs this one, as
// a file that only has the length would not reach the floor.
std::string allocated(const TempDir& home, const std::string& relative, off_t bytes) {
    return vorlo::testing::allocatedFile(home / relative, bytes);
}

// A file of `logical` bytes with no data blocks at all.
std::string sparse(const TempDir& home, const std::string& relative, off_t logical) {
    const std::string path = home / relative;
    fs::create_directories(fs::path(path).parent_path());
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    // Setting the length on an empty file writes nothing, so the whole file is one hole. The check
    // is an EXPECT because an ASSERT returns without a value and would not compile in a function
    // that returns a string.
    EXPECT_EQ(::ftruncate(fd, logical), 0);
    ::close(fd);
    return path;
}

// Call this after the file has been written, since a later write would move its modification date
// again. Times are cut to whole seconds, and a symbolic link is dated itself, not its target.
void setDates(const std::string& path, Clock::time_point access, Clock::time_point modified) {
    auto spec = [](Clock::time_point t) {
        const auto s = std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch());
        return timespec{static_cast<time_t>(s.count()), 0};
    };
    // The system call expects the access time first and the modification time second.
    const timespec times[2] = {spec(access), spec(modified)};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// `rows` keeps one entry per id, so a file reported twice would go unnoticed there; `order` keeps
// each report and shows it. `events` counts the summary too, so a finished scan has one event more
// than it has rows.
struct Result {
    std::map<std::string, LargeFile> rows;  // by path
    std::vector<std::string> order;
    std::optional<LargeFileScanSummary> summary;
    int events = 0;
};

// Starting point for the tests, which then change what they are about. No virtual machine app is
// installed or running, nothing is excluded, each disk counts as local, and 0 stale days turns the
// age filter off.
LargeFileScanner::Options options(const TempDir& home, std::vector<std::string> roots) {
    LargeFileScanner::Options o;
    o.minBytes = kFloor;
    o.staleDays = 0;
    o.roots = std::move(roots);
    o.home = home.path();
    o.installedApps = std::set<VirtualMachineApp>{};
    o.isAppRunning = [](const std::string&) { return false; };
    o.exclusions = ScanExclusions{};
    o.isExcluded = [](const std::string&) { return false; };
    o.environment = AIModelScanPolicy::Environment{};
    o.isLocalDisk = [](const std::string&) { return true; };
    o.volumes = home / "Volumes";
    return o;
}

// Runs a whole scan and returns what it reported. With `stopAfterFirst` the stop is requested from
// inside the callback of a row, so a further row or a summary would show up in `events`.
Result scan(const LargeFileScanner::Options& o, std::stop_source* stopAfterFirst = nullptr) {
    Result result;
    std::stop_source own;
    std::stop_source& stop = stopAfterFirst ? *stopAfterFirst : own;
    // The callback fills `result` without a lock and by reference. That relies on `run` handing
    // over one event at a time, even when several threads walk, and on it returning only after the
    // last one.
    LargeFileScanner::run(
        o,
        [&](LargeFileScanEvent event) {
            ++result.events;
            if (auto* file = event.file()) {
                result.order.push_back(file->id);
                result.rows.emplace(file->id, *file);
                if (stopAfterFirst) {
                    stop.request_stop();
                }
            } else {
                // An event holds either a file or the summary, so one without a file can be
                // dereferenced as the summary.
                result.summary = *event.finished();
            }
        },
        stop.get_token());
    return result;
}

// Cloud answers of macOS for the paths a test names.
class FakeCloudItems final : public CloudItems {
  public:
    std::map<std::string, CloudItemValues> items;
    std::set<std::string> purgeable;
    std::optional<CloudItemValues> values(const std::string& path) const override {
        auto it = items.find(path);
        // A path no test has named is answered as an ordinary local file, with all values false,
        // instead of as one whose values could not be read.
        return it == items.end() ? CloudItemValues{false, false, false, false} : it->second;
    }
    bool hasPurgeableFlag(const std::string& path) const override {
        return purgeable.count(path) > 0;
    }
    // Always fails with a message; the tests here list removable downloads but do not remove any.
    bool evict(const std::string&, std::string& error) const override {
        error = "no";
        return false;
    }
};

// Puts the fake in place for one scope and takes it out again even when an assertion leaves the
// test early. Declare it after the fake it points to, so that it is destroyed first.
struct ScopedCloud {
    explicit ScopedCloud(const CloudItems& items) { CloudItems::setSharedForTesting(&items); }
    ~ScopedCloud() { CloudItems::setSharedForTesting(nullptr); }
};

}  // namespace

TEST(LargeFileWalk, WhatAFileTreeYields) {
    TempDir home;
    const auto docs = home.makeDir("Documents");
    const auto now = Clock::now();
    // The floor is inclusive: a file of exactly 65,536 bytes is listed, and the next one, with
    // 61,440, is not.
    const auto exact = allocated(home, "Documents/exact.mov", kFloor);
    const auto small = allocated(home, "Documents/small.mov", kFloor - 4096);
    const auto holey = sparse(home, "Documents/holes.iso", 50 * kFloor);
    // A file with a few real blocks and a large hole: measured by what it takes.
    const auto partly = home / "Documents/partly.dmg";
    {
        // One byte written at offset 2,621,440 gives a long file with hardly any space taken. It
        // is below the floor by what it takes and, having some data, does not count as a
        // cloud-only file either.
        const int fd = ::open(partly.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_EQ(::pwrite(fd, "x", 1, 40 * kFloor), 1);
        ::close(fd);
    }
    const auto old = allocated(home, "Documents/old.zip", kFloor);
    // Both dates lie 40 days back, beyond the 30 days asked for further down. The next file has an
    // old modification date but was read an hour ago.
    setDates(old, now - std::chrono::hours(24 * 40), now - std::chrono::hours(24 * 40));
    const auto recentAccess = allocated(home, "Documents/touched.zip", kFloor);
    setDates(recentAccess, now - std::chrono::hours(1), now - std::chrono::hours(24 * 400));
    // From here on come places whose contents get no row of their own: a hidden file, a build
    // folder, an app, a document package, a virtual machine, a photo library and an AI model
    // folder.
    const auto hidden = allocated(home, "Documents/.hidden.mov", kFloor);
    const auto inBuild = allocated(home, "Documents/proj/build/out.bin", kFloor);
    const auto inApp = allocated(home, "Documents/Tool.app/Contents/big.bin", kFloor);
    const auto package = allocated(home, "Documents/Notes.rtfd/data.bin", 2 * kFloor);
    // The bundle becomes a single row under its own path, with its disks added up: 3 + 1 floors,
    // or 262,144 bytes.
    const auto vm = allocated(home, "Documents/Win.pvm/disk.hdd", 3 * kFloor);
    allocated(home, "Documents/Win.pvm/more/disk2.hdd", kFloor);
    const auto library = allocated(home, "Documents/Pics.photoslibrary/db.bin", 2 * kFloor);
    // This library stays below the floor, so the summary must not mention it. Only
    // Pics.photoslibrary is reported as skipped.
    allocated(home, "Documents/Tiny.photoslibrary/db.bin", 4096);
    const auto model = allocated(home, "Documents/huggingface/models/m/model.safetensors", kFloor);
    // A hard link is a full second name and is listed like the first; the symbolic link made next
    // is not listed.
    ASSERT_EQ(::link(exact.c_str(), (home / "Documents/exact-link.mov").c_str()), 0);
    fs::create_symlink(exact, home / "Documents/alias.mov");

    auto o = options(home, {docs});
    Result all = scan(o);
    ASSERT_TRUE(all.summary);
    EXPECT_EQ(all.summary->checkedRoots, std::vector<std::string>{docs});
    EXPECT_TRUE(all.rows.count(exact));
    EXPECT_TRUE(all.rows.count(home / "Documents/exact-link.mov"));  // a second name, listed
    EXPECT_TRUE(all.rows.count(old));
    EXPECT_TRUE(all.rows.count(recentAccess));
    EXPECT_TRUE(all.rows.count(home / "Documents/Win.pvm"));
    for (const auto& absent : {small, holey, partly, hidden, inBuild, inApp, package, model,
                               home / "Documents/alias.mov", vm, library}) {
        EXPECT_FALSE(all.rows.count(absent)) << absent;
    }
    const LargeFile& machine = all.rows.at(home / "Documents/Win.pvm");
    // A lower bound, because a file system may take more blocks than the bytes that were written.
    EXPECT_GE(machine.sizeBytes, 4 * kFloor);
    EXPECT_EQ(machine.kind, LargeFileKind::virtualMachine(VirtualMachineApp::parallels, false));
    EXPECT_EQ(machine.category, LargeFileCategory::virtualMachine);
    ASSERT_EQ(all.summary->skippedLibraries.size(), 1u);
    EXPECT_EQ(all.summary->skippedLibraries[0].path, home / "Documents/Pics.photoslibrary");
    // The hole-only file counts against the floor by its logical size only as
    // a file that lives elsewhere.
    ASSERT_EQ(all.summary->cloudOnlyCount(), 1);
    // The file takes no space on disk, so its length is reported: 50 × 65,536 = 3,276,800 bytes.
    EXPECT_EQ(all.summary->cloudOnly[0].bytes, 50 * kFloor);

    // With a limit of 30 days only files unused for longer remain. "old.zip" at 40 days passes,
    // and "exact.mov", written a moment ago, does not.
    o.staleDays = 30;
    Result stale = scan(o);
    EXPECT_TRUE(stale.rows.count(old));
    EXPECT_FALSE(stale.rows.count(recentAccess));  // the later of the two dates counts
    EXPECT_FALSE(stale.rows.count(exact));

    o.staleDays = 0;
    o.installedApps = std::set<VirtualMachineApp>{VirtualMachineApp::parallels};
    // An installed app changes only the flag on the row, while a running one hides its machines
    // altogether, since their disks may be in use.
    EXPECT_TRUE(scan(o).rows.at(home / "Documents/Win.pvm").kind->appInstalled);
    o.isAppRunning = [](const std::string& id) { return id == "com.parallels.desktop.console"; };
    EXPECT_FALSE(scan(o).rows.count(home / "Documents/Win.pvm"));
}

TEST(LargeFileWalk, RootsLinksCoveringAndExclusions) {
    TempDir home;
    const auto docs = home.makeDir("Documents");
    const auto inner = home.makeDir("Documents/Inner");
    const auto file = allocated(home, "Documents/Inner/a.mov", kFloor);
    allocated(home, "Documents/skip/b.mov", kFloor);
    allocated(home, "Documents/c.mov", kFloor);
    const auto outside = home.makeDir("Elsewhere");
    allocated(home, "Elsewhere/e.mov", kFloor);
    fs::create_symlink(outside, home / "Desktop");          // inside home: followed
    fs::create_symlink(home / "Library", home / "Movies");  // the Library: not followed
    home.makeDir("Library/Stuff");
    fs::create_symlink("/tmp", home / "Music");  // outside home: not followed
    const auto unreadable = home.makeDir("Pictures");
    ::chmod(unreadable.c_str(), 0);

    // Covers roots that overlap, repeat, lead elsewhere or cannot be opened. `inner` lies inside
    // `docs`, and `docs` is given twice, yet each file below them must be reported once.
    auto o = options(home, {inner, docs, docs, home / "Desktop", home / "Movies", home / "Music",
                            unreadable, home / "Missing", home.writeFile("loose.mov", "x")});
    o.exclusions = ScanExclusions{{home / "Documents/skip"}};
    Result r = scan(o);
    ASSERT_TRUE(r.summary);
    EXPECT_EQ(r.order.front(), file);  // the inner root was walked first
    EXPECT_EQ(r.rows.count(file), 1u);
    // Counted in `order`, because the map would hide a second report of the same file.
    EXPECT_EQ(std::count(r.order.begin(), r.order.end(), file), 1);
    EXPECT_FALSE(r.rows.count(home / "Documents/skip/b.mov"));
    EXPECT_TRUE(r.rows.count(home / "Elsewhere/e.mov"));
    // The superuser reads a folder without permissions; anyone else cannot.
    const bool readsAnything = ::geteuid() == 0;
    // A repeated root is reported as often as it was given, even though its files are listed once.
    // "Missing" is in neither list, as a folder that does not exist is left out without a word.
    std::vector<std::string> checked = {inner, docs, docs, home / "Desktop"};
    std::vector<std::string> notRead = {home / "Movies", home / "Music"};
    (readsAnything ? checked : notRead).push_back(unreadable);
    // Added after the unreadable folder to keep the order in which the roots were given. This way
    // it is the last entry whoever runs the test, and `back()` below finds it.
    notRead.push_back(home / "loose.mov");  // not a folder: cannot be opened
    EXPECT_EQ(r.summary->checkedRoots, checked);
    std::vector<std::string> unreadableRoots;
    for (const auto& root : r.summary->unreadableRoots) {
        unreadableRoots.push_back(root.path);
    }
    EXPECT_EQ(unreadableRoots, notRead);
    // Entries 0 and 1 are Movies and Music for the superuser as well, since the folder that
    // depends on permissions comes after them.
    EXPECT_EQ(r.summary->unreadableRoots[1].reason,
              "It links to /tmp, which Large Files doesn't scan.");
    // For a root that is no link the reason is the system's own error text, here the one for
    // opening a file as a folder.
    EXPECT_EQ(r.summary->unreadableRoots.back().reason, "Not a directory");
    EXPECT_EQ(r.summary->unreadableRoots[0].reason,
              "It links to ~/Library, which Large Files doesn't scan.");

    // A root the user excluded is neither walked nor reported.
    o.roots = std::vector<std::string>{docs};
    o.exclusions = ScanExclusions{{docs}};
    Result excluded = scan(o);
    EXPECT_TRUE(excluded.rows.empty());
    EXPECT_TRUE(excluded.summary->checkedRoots.empty());
}

// The desktop mounts a user's drives under "/run/media/<user>" (udisks2) or
// "/media/<user>": a Desktop linked to a folder of such a drive is walked and
// its files may go to the Trash; a link to the drive's top folder is not.
TEST(LargeFileWalk, ADesktopLinkedIntoAMountedDrivesFolderIsWalked) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    // The strings of `entry`, its user name among them, are stored in this buffer, so it has to
    // live as long as `found` is used.
    char buffer[4096];
    ASSERT_EQ(::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found), 0);
    // `getpwuid_r` also returns 0 when there is no such user and leaves `found` null, so both
    // checks are needed before the name is read.
    ASSERT_NE(found, nullptr);
    for (const std::string mounts : {"run/media/", "media/"}) {
        SCOPED_TRACE(mounts);
        TempDir home;
        TempDir system;
        // Moves the places where drives are mounted into a temporary folder. The setting holds for
        // the whole process, hence the reset at the end of each round.
        Locations::setSystemRoot(system.path());
        const auto drive = system.makeDir(mounts + found->pw_name + "/Stick");
        const auto film =
            allocated(system, mounts + found->pw_name + "/Stick/Photos/film.mov", kFloor);
        fs::create_symlink(drive + "/Photos", home / "Desktop");
        fs::create_symlink(drive, home / "Movies");

        auto o = options(home, {home / "Desktop", home / "Movies"});
        // Drops the folder set by `options`, so the scan looks for drives below the system root
        // set above.
        o.volumes.reset();
        const Result r = scan(o);
        ASSERT_TRUE(r.summary);
        // The row carries the real path on the drive, not the one through the Desktop link.
        EXPECT_EQ(r.rows.count(film), 1u);
        EXPECT_EQ(r.summary->checkedRoots, std::vector<std::string>{home / "Desktop"});
        ASSERT_EQ(r.summary->unreadableRoots.size(), 1u);
        EXPECT_EQ(r.summary->unreadableRoots[0].path, home / "Movies");

        const auto local = [](const std::string&) { return true; };
        // The deletion gate is asked with the path through the link, and it has to agree with the
        // scan that this file may go.
        EXPECT_TRUE(LargeFileScanPolicy::isEligibleForDeletion(
            home / "Desktop/film.mov", home.path(), LargeFileScanPolicy::volumesFolder(), local,
            [](const std::string&) { return false; }));
        Locations::resetForTesting();
    }
}

TEST(LargeFileWalk, DefaultWalksBundlesOnlyAndSafariDownloads) {
    TempDir home;
    // A download in progress is a folder that holds the partial file and an Info.plist. It is
    // listed as one item, under the folder's path.
    allocated(home, "Downloads/film.mp4.download/film.mp4", 2 * kFloor);
    home.writeFile("Downloads/film.mp4.download/Info.plist", "<plist/>");
    allocated(home, "Parallels/Win.pvm/disk.hdd", 2 * kFloor);
    // Twice the floor and still not expected: where a walk looks for bundles only, a plain file
    // gets no row.
    allocated(home, "Parallels/plain.iso", 2 * kFloor);
    allocated(home, "Parallels/Locked.pvm/disk.hdd", 2 * kFloor);
    // A lock file anywhere inside marks the machine as in use, even one folder down, so Locked.pvm
    // is left out.
    home.writeFile("Parallels/Locked.pvm/sub/config.lck", "");
    auto o = options(home, {});
    // No roots at all means the default folders, whereas the empty list set by `options` would
    // mean that none is walked.
    o.roots.reset();
    const auto walks = LargeFileScanner::walks(o, home.path());
    ASSERT_EQ(walks.size(), 9u);
    EXPECT_EQ(walks[6], (LargeFileScanner::Walk{
                            home / "Library/Mobile Documents/com~apple~CloudDocs", false, true}));
    EXPECT_TRUE(walks[7].bundlesOnly && walks[8].bundlesOnly);

    Result r = scan(o);
    EXPECT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows.at(home / "Downloads/film.mp4.download").kind,
              LargeFileKind::unfinishedDownload());
    EXPECT_TRUE(r.rows.count(home / "Parallels/Win.pvm"));
    // The machine was found in Parallels, but that folder is not reported as checked, because it
    // was searched for bundles only. Default folders missing from this home are not reported
    // either.
    EXPECT_EQ(r.summary->checkedRoots, std::vector<std::string>{home / "Downloads"});
}

TEST(LargeFileWalk, DownloadOnlyWalkListsRemovableICloudFiles) {
    TempDir home;
    const auto drive = home.makeDir("Library/Mobile Documents/com~apple~CloudDocs");
    const auto removable =
        allocated(home, "Library/Mobile Documents/com~apple~CloudDocs/a.mov", kFloor);
    const auto local =
        allocated(home, "Library/Mobile Documents/com~apple~CloudDocs/b.mov", kFloor);
    const auto kept = allocated(home, "Library/Mobile Documents/com~apple~CloudDocs/c.mov", kFloor);
    const auto old = Clock::now() - std::chrono::hours(1);
    for (const auto& path : {removable, local, kept}) {
        setDates(path, old, old);
    }
    FakeCloudItems cloud;
    // `removable` and `kept` get the same cloud values and differ only in the purgeable flag, so
    // that flag alone decides which is listed. `local` is not named here and counts as an ordinary
    // file.
    cloud.items[removable] = {true, true, false, true};
    cloud.items[kept] = {true, true, false, true};
    cloud.purgeable = {removable};
    ScopedCloud scoped(cloud);

    auto o = options(home, {});
    // The ordinary roots are empty, so whatever is listed comes from this walk.
    o.iCloudDriveRoots = std::vector<std::string>{drive};
    Result r = scan(o);
    ASSERT_EQ(r.rows.size(), 1u);
    const LargeFile& row = r.rows.at(removable);
    // The row offers to remove the download but not to use the Trash, since trashing a synced file
    // would take it away from iCloud as well.
    EXPECT_FALSE(row.canMoveToTrash);
    EXPECT_TRUE(row.canRemoveDownload);
    EXPECT_TRUE(row.syncsWithICloud);
    EXPECT_EQ(row.locationLabel, "iCloud Drive");
}

TEST(LargeFileWalk, StopsPromptlyWithoutSummary) {
    TempDir home;
    for (int i = 0; i < 50; ++i) {
        allocated(home, "Documents/d" + std::to_string(i % 5) + "/f" + std::to_string(i) + ".mov",
                  kFloor);
    }
    std::stop_source stop;
    Result r = scan(options(home, {home / "Documents"}), &stop);
    // One row out of 50 files, and no summary: a stopped scan must not look like a finished one.
    EXPECT_EQ(r.rows.size(), 1u);
    EXPECT_FALSE(r.summary);
    EXPECT_EQ(r.events, 1);

    // The root does not exist, yet the scan still finishes, with the summary as its only event.
    Result nothing = scan(options(home, {home / "Empty"}));
    EXPECT_EQ(nothing.events, 1);
    EXPECT_TRUE(nothing.summary);
}

// A tree big enough that its subfolders are walked side by side: every file
// at or above the floor is listed once, whatever thread found it, and the
// folders the walk leaves out stay out; a stop from the first row still ends
// the walk with that row alone.
TEST(LargeFileWalk, ABigTreeWalkedSideBySideListsEachFileOnce) {
    TempDir home;
    std::set<std::string> expected;
    for (int folder = 0; folder < 60; ++folder) {
        // The 60 folders are spread over t0 to t5, ten in each, so there are several branches to
        // share among threads.
        const std::string dir =
            "Documents/t" + std::to_string(folder % 6) + "/m" + std::to_string(folder);
        for (int file = 0; file < 20; ++file) {
            const std::string name = dir + "/f" + std::to_string(file) + ".bin";
            // Picks files 3, 10 and 17 of each 20, which makes 60 × 3 = 180 files that reach the
            // floor. With the hard link added below, 181 are expected.
            if (file % 7 == 3) {
                expected.insert(allocated(home, name, kFloor));
            } else {
                home.writeFile(name, "");
            }
        }
    }
    const std::string linked = *expected.begin();
    ASSERT_EQ(::link(linked.c_str(), (home / "Documents/t0/second-name.bin").c_str()), 0);
    expected.insert(home / "Documents/t0/second-name.bin");
    // Each of these is large enough to be listed and is left out for its place alone: a hidden
    // folder, an excluded one, an app and a node_modules folder.
    for (const char* left : {"Documents/t1/.hidden/a.bin", "Documents/t2/Skip/a.bin",
                             "Documents/t3/Tool.app/a.bin", "Documents/t4/node_modules/a.bin"}) {
        allocated(home, left, kFloor);
    }
    auto o = options(home, {home / "Documents"});
    o.exclusions = ScanExclusions{{home / "Documents/t2/Skip"}};
    const Result all = scan(o);
    ASSERT_TRUE(all.summary);
    // Compares the number of reports, so a file that two threads both found would make it too
    // large. The comparison of sets further down cannot show that.
    EXPECT_EQ(all.order.size(), expected.size());
    std::set<std::string> listed;
    for (const auto& [path, row] : all.rows) {
        listed.insert(path);
    }
    EXPECT_EQ(listed, expected);

    std::stop_source stop;
    const Result stopped = scan(o, &stop);
    // Other threads may be in the middle of a folder when the stop comes, and none of them may
    // deliver another row.
    EXPECT_EQ(stopped.events, 1);
    EXPECT_FALSE(stopped.summary);
}

TEST(LargeFileScanPolicy, LinkedRootsAndDeletionGate) {
    TempDir home;
    const std::string h = home.path();
    const auto volumes = home.makeDir("Volumes");
    home.makeDir("Volumes/Ext/Stuff");
    home.makeDir("Volumes/Disk/System");
    home.makeDir("Volumes/Disk/Users");
    home.makeDir("Projects/node_modules/x");
    home.makeDir("Library/Mine");
    const auto local = [](const std::string&) { return true; };
    struct Link {
        std::string target;
        bool followed;
    };
    // A link is followed into a folder on a drive, but not to a drive's top folder, to the home
    // folder itself, to "/", into the Library or into a node_modules folder.
    const Link links[] = {
        {volumes + "/Ext/Stuff", true},
        {volumes + "/Ext", false},
        {volumes + "/Disk", false},
        {h, false},
        {"/", false},
        {h + "/Library/Mine", false},
        {h + "/Projects/node_modules/x", false},
    };
    int n = 0;
    for (const auto& link : links) {
        // Each link gets a name of its own. "root0" leads to Ext/Stuff and is used again after the
        // loop.
        const std::string root = home / ("root" + std::to_string(n++));
        fs::create_symlink(link.target, root);
        EXPECT_EQ(LargeFileScanPolicy::walkedFolder(root, h, volumes, local).has_value(),
                  link.followed)
            << link.target;
    }
    // The link that was followed above is refused once its disk is not local, so the disk check
    // applies on top of the rules for places.
    EXPECT_FALSE(LargeFileScanPolicy::walkedFolder(home / "root0", h, volumes,
                                                   [](const std::string&) { return false; }));
    // A path that is no link comes back unchanged. This folder was never created, so no check for
    // existence is made here.
    EXPECT_EQ(LargeFileScanPolicy::walkedFolder(home / "Plain", h, volumes, local), home / "Plain");

    // The files below hold one byte each, so the gate decides by place and type and applies no
    // size floor.
    const auto doc = home.writeFile("Documents/a.mov", "x");
    const auto built = home.writeFile("Documents/p/build/a.bin", "x");
    home.writeFile("Downloads/f.download/Info.plist", "x");
    const auto inside = home.writeFile("Downloads/f.download/f.mp4", "x");
    home.writeFile("Documents/g.download/Info.plist", "x");
    home.writeFile("Documents/Plain/x", "x");
    home.writeFile("Parallels/Win.pvm/disk", "x");
    home.writeFile("Parallels/Busy.pvm/x/y.lock", "x");
    fs::create_symlink(home / "Documents", home / "Linked");
    // Items that are links are judged by what they lead to.
    fs::create_symlink(doc, home / "Documents/alias.mov");
    fs::create_symlink(home / "Documents/gone.mov", home / "Documents/dangling.mov");
    fs::create_symlink(home / "Documents/Plain", home / "Documents/PlainLink");
    const auto notRunning = [](const std::string&) { return false; };
    struct Case {
        std::string path;
        bool eligible;
    };
    // A partial download may go only as a whole and only from Downloads: its inner file and the
    // like-named folder in Documents are refused. An ordinary folder is refused, also through a
    // link, while a machine bundle passes unless it holds a lock file. A link that leads nowhere
    // is refused like a missing file.
    const Case cases[] = {
        {doc, true},
        {built, false},
        {inside, false},
        {home / "Downloads/f.download", true},
        {home / "Documents/g.download", false},
        {home / "Documents/Plain", false},
        {home / "Parallels/Win.pvm", true},
        {home / "Parallels/Busy.pvm", false},
        {home / "Linked/a.mov", true},
        {home / "Documents/missing.mov", false},
        {home / "Documents/alias.mov", true},
        {home / "Documents/dangling.mov", false},
        {home / "Documents/PlainLink", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LargeFileScanPolicy::isEligibleForDeletion(c.path, h, volumes, local, notRunning),
                  c.eligible)
            << c.path;
    }
    // The same Win.pvm was accepted above; only the answer that its app is running has changed.
    EXPECT_FALSE(LargeFileScanPolicy::isEligibleForDeletion(
        home / "Parallels/Win.pvm", h, volumes, local, [](const std::string&) { return true; }));
}

TEST(LargeFileScanStream, DeliversRowsThenTheSummaryAndCancelsPromptly) {
    TempDir home;
    for (int i = 0; i < 400; ++i) {
        allocated(home, "Documents/d" + std::to_string(i % 20) + "/f" + std::to_string(i) + ".mov",
                  kFloor);
    }
    // The stream calls back from a thread of its own, so the counters are shared and guarded.
    std::mutex lock;
    int rows = 0;
    int summaries = 0;
    bool finished = false;
    auto o = options(home, {home / "Documents"});
    auto stream = LargeFileScanner::scanEvents(
        o,
        [&](LargeFileScanEvent event) {
            std::lock_guard guard(lock);
            (event.file() ? rows : summaries) += 1;
        },
        [&] {
            std::lock_guard guard(lock);
            finished = true;
        });
    // Returns only after the last event and the finish callback, which is why the counters can be
    // read below without the lock.
    stream->wait();
    EXPECT_EQ(rows, 400);
    EXPECT_EQ(summaries, 1);
    EXPECT_TRUE(finished);

    // Cancelled from its first row: the walk stops at its next item, no
    // summary comes, and the stream still finishes.
    rows = summaries = 0;
    // The counters are reset before the second stream starts, so no callback can be running at
    // this point.
    finished = false;
    std::unique_ptr<LargeFileScanner::Stream> cancelled;
    // Two flags make the timing certain. `cancel` tells the test that the first row has arrived,
    // and the callback then holds the walk until `cancelCalled`, so no second row can slip through
    // before the cancellation.
    std::atomic<bool> cancel{false};
    std::atomic<bool> cancelCalled{false};
    const auto started = std::chrono::steady_clock::now();
    cancelled = LargeFileScanner::scanEvents(
        o,
        [&](LargeFileScanEvent event) {
            {
                // The lock covers only the count and is released before the wait below, so it is
                // not held while the callback spins.
                std::lock_guard guard(lock);
                (event.file() ? rows : summaries) += 1;
            }
            cancel = true;
            while (!cancelCalled) {
                std::this_thread::yield();
            }
        },
        [&] {
            std::lock_guard guard(lock);
            finished = true;
        });
    while (!cancel) {
        std::this_thread::yield();
    }
    // `cancel` must not wait for the callback to end. The callback is waiting for the flag that is
    // set on the next line, so the two would block each other for good.
    cancelled->cancel();
    cancelCalled = true;
    cancelled->wait();
    // A generous bound for slow machines; it catches a cancellation that hangs, not one that is
    // merely slow.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(summaries, 0);
    // The finish callback comes after a cancellation too, so whoever waits for it is not left
    // hanging.
    EXPECT_TRUE(finished);
}

// The walk measures each file's last use and leaves it as it found it: the
// next scan measures the same.
TEST(LargeFileWalk, AScanLeavesTheFilesTimesAsItFoundThem) {
    TempDir home;
    const std::string films = allocated(home, "Movies/Holiday.mov", kFloor * 2);
    const std::string photo = allocated(home, "Pictures/Beach.png", kFloor * 2);
    for (const auto& path : {films, photo}) {
        // Gives both files dates far in the past, so a changed access time would stand out at
        // once.
        ASSERT_TRUE(vorlo::testing::makeLongUnused(path));
    }
    // The second pass is the real test: had the first one touched a file, its last use would now
    // be the time of that scan.
    for (int pass = 0; pass < 2; ++pass) {
        const Result result = scan(options(home, {home / "Movies", home / "Pictures"}));
        ASSERT_EQ(result.rows.size(), 2u);
        for (const auto& path : {films, photo}) {
            EXPECT_TRUE(vorlo::testing::isLongUnused(path)) << path;
            const auto lastUsed = result.rows.at(path).lastUsed.time_since_epoch();
            // Compared in whole seconds, as the known time is given in seconds here.
            EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(lastUsed).count(),
                      vorlo::testing::longAgoRead.tv_sec)
                << path;
        }
    }
}
