/*
 * Walks the large-file roots one after another and yields a row for each item that passes the
 * size, age, exclusion and protection tests, then the summary. `walks()` lists the roots,
 * `Scan::prepare` finds the folder behind each, and `walkOne` skips roots that another walk
 * covers. Within a walk, `enumerate` and `folderItem` call each other down the tree, and
 * subfolders may run on other threads. Findings meet again under one mutex, where `list` drops
 * duplicates and sends the row. A stopped scan sends no summary.
 */
#include "core/LargeFiles/LargeFileScanner.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <system_error>
#include <unordered_set>

#include "core/Deletion/FileProtection.hpp"
#include "core/LargeFiles/ICloudDownloadPolicy.hpp"
#include "core/LargeFiles/LargeFileScanPolicy.hpp"
#include "core/Safety/DeletionSafetyPolicy.hpp"
#include "core/Safety/ExcludedPathsStore.hpp"
#include "core/Utilities/CalendarArithmetic.hpp"
#include "core/Utilities/FileIdentity.hpp"
#include "core/Utilities/FilePathDisplay.hpp"
#include "core/Utilities/FolderSizing.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/ProcessRunner.hpp"
#include "core/Utilities/SubfolderSharing.hpp"
#include "platform/Bundle/Bundle.hpp"
#include "platform/CloudItems/CloudItems.hpp"
#include "platform/FileSystem/DirectoryStream.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"
#include "platform/Workspace/Workspace.hpp"

namespace vorlo {

namespace {

using Clock = std::chrono::system_clock;

// Nanoseconds finer than the clock's tick are cut off by the cast.
Clock::time_point timeOf(const struct timespec& spec) {
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(
        std::chrono::seconds(spec.tv_sec) + std::chrono::nanoseconds(spec.tv_nsec)));
}

// Identifies a listed item by its folder's identity and its name, so one item reached by two paths
// is one entry, while hard links in different folders or under different names stay separate.
struct ListedEntry {
    FileIdentity folder;
    std::string name;
    bool operator==(const ListedEntry&) const = default;
};

struct ListedEntryHash {
    std::size_t operator()(const ListedEntry& entry) const noexcept {
        return std::hash<FileIdentity>{}(entry.folder) ^
               (std::hash<std::string>{}(entry.name) * 1099511628211ULL);
    }
};

// One scan: the state shared by its walks. A big tree's subfolders are walked
// side by side; what a walk decides about an item it found (the user's and
// the deletion gate's verdicts, the cloud's answers, the rows and the
// summary) is decided one item at a time, under `decisions_`.
class Scan {
  public:
    // `options` and `yield` are kept as references and must outlive the scan. The order in the
    // body matters: `walkedFoldersOfScanRoots()` reads `volumes_` and `isLocalDisk_`, so both are
    // set before the model roots are worked out.
    Scan(const LargeFileScanner::Options& options, const LargeFileScanner::Yield& yield,
         std::stop_token stop)
        : options_(options),
          yield_(yield),
          stop_(std::move(stop)),
          home_(options.home ? *options.home : StandardFolders::home()),
          now_(Clock::now()),
          summary_(options.minBytes) {
        installedApps_ = options.installedApps ? *options.installedApps
                                               : LargeFileScanner::installedVirtualMachineApps();
        isAppRunning_ = options.isAppRunning ? options.isAppRunning : [](const std::string& id) {
            return DeletionSafetyPolicy::isAppRunning(id);
        };
        isExcluded_ = options.isExcluded ? options.isExcluded : [](const std::string& path) {
            return ExcludedPathsStore::isExcluded(path);
        };
        exclusions_ = options.exclusions ? *options.exclusions : ScanExclusions::current();
        volumes_ = options.volumes ? *options.volumes : LargeFileScanPolicy::volumesFolder();
        isLocalDisk_ = options.isLocalDisk ? options.isLocalDisk : [](const std::string& path) {
            return LargeFileScanPolicy::isOnLocalDisk(path);
        };
        const auto environment =
            options.environment ? *options.environment : ProcessRunner::processEnvironment();
        for (const auto& root : AIModelScanPolicy::rootsInsideLargeFileScan(
                 home_, environment, LargeFileScanPolicy::scanRoots(home_),
                 walkedFoldersOfScanRoots())) {
            const std::string resolved = PathContainment::resolved(root);
            modelRoots_.insert(resolved);
            // `folderItem` compares paths as text, and a folder may be reached with or without the
            // "/private" prefix. For "/var/models" both that and "/private/var/models" are stored,
            // so either spelling is recognised.
            modelRoots_.insert("/private" + resolved);
        }
    }

    // All walks are prepared before the first one starts, because `isCovered` compares a walk with
    // those after it too.
    void run() {
        const auto walks = LargeFileScanner::walks(options_, home_);
        prepare(walks);
        for (std::size_t i = 0; i < walks.size(); ++i) {
            if (stop_.stop_requested()) {
                break;
            }
            walkOne(walks, i);
        }
        // The summary is the last event. A stop during the final walk also suppresses it, so a
        // receiver can take its arrival as the sign of a completed scan.
        if (!stop_.stop_requested()) {
            yield_(LargeFileScanEvent{summary_});
        }
    }

  private:
    // What is known of one walk before it starts, at the same index as in the list of walks.
    // `identity` stays empty when there is no folder to walk or it can't be identified.
    struct Prepared {
        bool exists = false;
        std::optional<std::string> walkedFolder;
        std::optional<FileIdentity> identity;
    };

    // A folder being read.
    struct Folder {
        // Belongs to the stream in `enumerate`. This descriptor and the two string references hold
        // only during that call, so a `Folder` must not be handed to another thread.
        int fd = -1;
        const std::string& path;      // "" for the root of the file system
        const std::string& relative;  // below the walked folder
        std::optional<FileIdentity> identity;
    };

    // A folder found in one.
    struct Item {
        std::string path;
        std::string relative;  // below the walked folder
        std::string name;
    };

    // Uses the standard scan roots of the home folder, even when the options give other roots.
    // Roots that may not be walked are left out.
    std::vector<std::string> walkedFoldersOfScanRoots() const {
        std::vector<std::string> out;
        for (const auto& root : LargeFileScanPolicy::scanRoots(home_)) {
            if (auto folder = walkedFolder(root)) {
                out.push_back(*folder);
            }
        }
        return out;
    }

    std::optional<std::string> walkedFolder(const std::string& root) const {
        return LargeFileScanPolicy::walkedFolder(root, home_, volumes_, isLocalDisk_);
    }

    void prepare(const std::vector<LargeFileScanner::Walk>& walks) {
        for (const auto& walk : walks) {
            Prepared prepared;
            struct stat st {};
            // `stat` follows links, so a link whose destination is gone counts as absent and
            // `walkOne` passes over it without reporting it.
            prepared.exists = ::stat(walk.root.c_str(), &st) == 0;
            if (prepared.exists) {
                prepared.walkedFolder = walkedFolder(walk.root);
                if (prepared.walkedFolder) {
                    prepared.identity = FileIdentity::forPath(*prepared.walkedFolder);
                }
            }
            prepared_.push_back(std::move(prepared));
        }
    }

    // Tells whether another ordinary walk starts at a folder above this one, or at the same folder
    // earlier in the list. Folders are compared by identity, so links and different spellings of a
    // path don't matter. Walks limited to bundles or downloads cover nothing, since they leave out
    // ordinary rows.
    bool isCovered(const std::vector<LargeFileScanner::Walk>& walks, std::size_t index) const {
        const auto& walk = walks[index];
        const auto& prepared = prepared_[index];
        if (walk.bundlesOnly || !prepared.walkedFolder || !prepared.identity) {
            return false;
        }
        std::unordered_set<FileIdentity> ancestors;
        // Collects the folders above, not the folder itself: "/a/b/c" gives "/a/b", "/a" and "/".
        // The path must be absolute for the cutting to end at "/".
        std::string current = PathContainment::resolved(*prepared.walkedFolder);
        while (current != "/") {
            const auto slash = current.rfind('/');
            current = slash == 0 ? "/" : current.substr(0, slash);
            if (auto identity = FileIdentity::forPath(current)) {
                ancestors.insert(*identity);
            }
        }
        for (std::size_t other = 0; other < walks.size(); ++other) {
            if (other == index || walks[other].bundlesOnly || walks[other].downloadOnly ||
                !prepared_[other].identity) {
                continue;
            }
            const FileIdentity& identity = *prepared_[other].identity;
            // The index breaks the tie between two walks of one folder. With walks 0 and 1 on the
            // same folder, 1 is covered by 0 but 0 is not covered by 1, so exactly one of them
            // runs.
            if (ancestors.count(identity) > 0 ||
                (identity == *prepared.identity && other < index)) {
                return true;
            }
        }
        return false;
    }

    // Runs one walk and files its root as checked or unreadable. Missing and user-excluded roots
    // are left out of the summary, and walks for bundles only report nothing about their root. A
    // covered root counts as checked, because the other walk takes in its files.
    void walkOne(const std::vector<LargeFileScanner::Walk>& walks, std::size_t index) {
        const auto& walk = walks[index];
        const auto& prepared = prepared_[index];
        const bool reports = !walk.bundlesOnly;
        if (!prepared.exists) {
            return;
        }
        const auto scoped = exclusions_.scoped(PathContainment::resolved(walk.root));
        if (scoped.excludesRoot) {
            return;
        }
        if (!prepared.walkedFolder) {
            if (reports) {
                summary_.unreadableRoots.push_back(
                    {walk.root, LargeFileScanner::unwalkedLinkReason(walk.root, home_)});
            }
            return;
        }
        if (isCovered(walks, index)) {
            if (reports) {
                summary_.checkedRoots.push_back(walk.root);
            }
            return;
        }
        // These members, and `sharing_` below, point to objects that live only as long as this
        // call or the list of walks. They are set before any subfolder is handed out, because the
        // tasks read them without a lock.
        walk_ = &walk;
        scoped_ = &scoped;
        const std::string folder = PathContainment::standardized(*prepared.walkedFolder);
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            if (reports) {
                summary_.unreadableRoots.push_back(
                    {walk.root, std::generic_category().message(errno)});
            }
            return;
        }
        SubfolderSharing sharing(true, stop_);
        sharing_ = &sharing;
        // The file-system root is passed as "" so that its items become "/name" and not "//name".
        // Only a failure to read this top folder is reported; `folderItem` ignores the results for
        // subfolders.
        const int rootError = enumerate(fd, folder == "/" ? "" : folder, "", true);
        // The tasks use locals of this function and write to the summary, so they must have ended
        // before it returns and before the summary is changed below without the lock.
        sharing.wait();
        if (reports) {
            if (rootError != 0) {
                summary_.unreadableRoots.push_back(
                    {walk.root, std::generic_category().message(rootError)});
            } else {
                summary_.checkedRoots.push_back(walk.root);
            }
        }
    }

    // Enumerates the open folder `fd` (closed here), depth first, hidden
    // items and package contents left out; subfolders may go to the pool.
    // `startsSharing` on the walk's own thread. Returns the error of reading
    // this folder itself, 0 when none.
    int enumerate(int fd, const std::string& path, const std::string& relative,
                  bool startsSharing) {
        DirectoryStream stream(fd);
        Folder folder{stream.fd(), path, relative, std::nullopt};
        struct stat self {};
        // The identity is taken from the open descriptor once per folder and reused for its files.
        // If this fails, `list` looks the folder up by path.
        if (::fstat(folder.fd, &self) == 0) {
            folder.identity = FileIdentity{static_cast<std::int64_t>(self.st_dev),
                                           static_cast<std::uint64_t>(self.st_ino)};
        }
        while (const auto entry = stream.next()) {
            // This also drops "." and "..", without which the walk would go round in circles.
            if (entry->name.front() == '.') {
                continue;  // hidden items
            }
            if (stop_.stop_requested()) {
                // Stopping is not a read error, so it gives 0.
                return 0;
            }
            if (startsSharing) {
                sharing_->countStartingItem();
            }
            // The entry's name ends where the folder's record of it does.
            const char* name = entry->name.data();
            using Type = DirectoryStream::Type;
            if (entry->type == Type::directory) {
                folderItem(folder, name, startsSharing);
                continue;
            }
            if (entry->type != Type::regular && entry->type != Type::unknown) {
                continue;  // links are never followed; special files are no rows
            }
            // Needed for a file's size and times, and to settle entries whose type the listing
            // left unknown. As links are not followed, a link among those fits neither branch
            // below and is dropped. An entry that has vanished since the listing is skipped.
            struct stat st {};
            if (::fstatat(folder.fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                continue;
            }
            if (S_ISDIR(st.st_mode)) {
                folderItem(folder, name, startsSharing);
            } else if (S_ISREG(st.st_mode)) {
                plainItem(folder, name, st);
            }
        }
        return stream.failed() ? errno : 0;
    }

    // Items of the walked folder itself get no leading slash: "" and "a" give "a", then "a" and
    // "b" give "a/b". The user's exclusions are matched against this form.
    static std::string below(const std::string& folder, const char* name) {
        return folder.empty() ? std::string(name) : folder + "/" + name;
    }

    bool isUserExcluded(const std::string& relative) const {
        return !scoped_->isEmpty() && scoped_->contains(relative);
    }

    // Sorts a subfolder into a row, a measured library, a skipped folder or one to enter. The
    // order matters: virtual machines and Safari downloads are picked out before the tests that
    // keep the walk out of packages, which could otherwise hide them. Virtual machines are the one
    // kind of row that a bundles-only walk yields.
    void folderItem(const Folder& parent, const char* name, bool startsSharing) {
        const Item item{parent.path + "/" + name, below(parent.relative, name), name};
        const std::string ext = PathText::asciiLowercased(PathText::pathExtension(item.name));
        const bool ordinary = !walk_->bundlesOnly;
        if (virtualMachineApp(ext)) {
            bundle(item, true);
            return;
        }
        if (ordinary && ext == "download" &&
            LargeFileScanPolicy::isSafariDownloadBundle(item.path, home_)) {
            bundle(item, false);
            return;
        }
        // A library the user excluded fails this test and is dropped by the next one, without
        // being measured.
        if (ordinary && !isUserExcluded(item.relative) &&
            LargeFileScanSummary::SkippedLibrary::extensions().count(ext) > 0) {
            mediaLibrary(item);
            return;
        }
        if (LargeFileScanPolicy::isExcludedDirectoryName(item.name) ||
            isUserExcluded(item.relative) || FolderSizing::isPackageFolderName(item.name) ||
            modelRoots_.count(item.path) > 0) {
            return;
        }
        // Opening by name relative to the parent's descriptor, and refusing links, keeps the walk
        // in the tree even if the folder is replaced by a link after it was listed.
        const int fd = ::openat(parent.fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            return;
        }
        // The task gets copies of the strings, since `item` ends with this call, and takes over
        // `fd`. When the offer is declined, the folder is walked here with the same descriptor.
        if (!sharing_->handOut([this, fd, path = item.path, relative = item.relative] {
                enumerate(fd, path, relative, false);
            })) {
            enumerate(fd, item.path, item.relative, startsSharing);
        }
    }

    // A stop can cut the measuring short and leave too small a size. It does not get out: `list`
    // checks for a stop before it yields, and a stopped scan sends no summary.
    FolderSizing::WalkedSize measure(const std::string& path) const {
        return FolderSizing::walkedSize(path, false, [this] { return stop_.stop_requested(); });
    }

    // Lists a virtual machine or a Safari download as a single row with the size of its whole
    // contents. The in-use test comes first, to spare the measuring. The lock is released while
    // measuring, so that a big bundle doesn't hold up the other walks' decisions.
    void bundle(const Item& item, bool isVirtualMachine) {
        if (isUserExcluded(item.relative)) {
            return;
        }
        if (isVirtualMachine) {
            std::lock_guard deciding(decisions_);
            if (LargeFileScanPolicy::virtualMachineIsInUse(item.path, isAppRunning_)) {
                return;
            }
        }
        const auto measured = measure(item.path);
        std::lock_guard deciding(decisions_);
        if (measured.bytes < options_.minBytes ||
            !LargeFileScanner::passesStaleFilter(measured.lastUsed, options_.staleDays, now_) ||
            FileProtection::blocksRemoval(item.path) || isExcluded_(item.path)) {
            return;
        }
        // The parent's identity is not at hand here, so `list` finds it by path.
        list(item.path, measured.bytes, measured.lastUsed, std::nullopt);
    }

    // Adds a library to the summary, not to the rows, if it reaches the floor. Its age is not
    // considered. The exclusion test comes before the measuring, which takes place outside the
    // lock.
    void mediaLibrary(const Item& item) {
        {
            std::lock_guard deciding(decisions_);
            if (isExcluded_(item.path)) {
                return;
            }
        }
        const auto measured = measure(item.path);
        std::lock_guard deciding(decisions_);
        if (measured.bytes >= options_.minBytes) {
            summary_.skippedLibraries.push_back({item.path, measured.bytes});
        }
    }

    // A regular file: a row at or above the floor on disk; a file that lives
    // only in the cloud is counted in the summary. Most files are neither, and
    // cost no path.
    void plainItem(const Folder& parent, const char* name, const struct stat& st) {
        if (walk_->bundlesOnly) {
            return;
        }
        // `st_blocks` counts units of 512 bytes whatever the file system's own block size: 8
        // blocks are 4096 bytes.
        const std::int64_t allocated = static_cast<std::int64_t>(st.st_blocks) * 512;
        // Below the floor on disk: counted only as a file that lives in the
        // cloud (nothing here, its logical size at or above the floor).
        const bool cloudOnly = allocated == 0 && st.st_size >= options_.minBytes;
        // With a floor of 100 MB, a 1 GB file that occupies no blocks goes on as cloud-only, while
        // a sparse 1 GB file that occupies 10 MB is dropped here.
        if (allocated < options_.minBytes && !cloudOnly) {
            return;
        }
        // The later of last access and last change counts as the last use.
        const Clock::time_point lastUsed = std::max(timeOf(st.st_atim), timeOf(st.st_mtim));
        // Tests that need no shared state run before the lock is taken and the full path is built.
        if (isUserExcluded(below(parent.relative, name)) ||
            !LargeFileScanner::passesStaleFilter(lastUsed, options_.staleDays, now_)) {
            return;
        }
        const std::string path = parent.path + "/" + name;
        std::lock_guard deciding(decisions_);
        if (cloudOnly) {
            if (!isExcluded_(path)) {
                const auto values = CloudItems::shared().values(path);
                // An item without cloud values counts as not in iCloud; the provider then depends
                // on its path alone.
                const bool ubiquitous = values && values->isUbiquitous.value_or(false);
                summary_.addCloudOnly(
                    LargeFileScanSummary::CloudProvider::provider(path, ubiquitous, home_),
                    st.st_size);
            }
            return;
        }
        if (FileProtection::blocksRemoval(path) || isExcluded_(path)) {
            return;
        }
        list(path, allocated, lastUsed, parent.identity);
    }

    // Decides the iCloud flags, builds the row and yields it once per file,
    // unless the scan was stopped meanwhile. Under `decisions_`.
    void list(const std::string& path, std::int64_t bytes, Clock::time_point lastUsed,
              const std::optional<FileIdentity>& knownFolder) {
        // Both flags stay false unless the item is in iCloud. Removing the download also needs a
        // path in scope and a state that the policy finds removable at `now_`.
        bool syncs = false;
        bool canRemoveDownload = false;
        const auto values = CloudItems::shared().values(path);
        if (values && values->isUbiquitous.value_or(false)) {
            syncs = true;
            if (ICloudDownloadPolicy::isInScope(path, home_)) {
                canRemoveDownload =
                    ICloudDownloadPolicy::decision(ICloudDownloadState::read(path), now_) ==
                    ICloudDownloadDecision::removable;
            }
        }
        // A download-only walk exists for rows whose local copy can be removed; everything else in
        // it is dropped, and its rows can't be moved to the Trash.
        if (walk_->downloadOnly && !canRemoveDownload) {
            return;
        }
        const std::string name = PathText::lastComponent(path);
        const std::string ext = PathText::pathExtension(name);
        auto kind = LargeFileKind::kind(ext);
        if (kind && kind->tag == LargeFileKind::Case::virtualMachine) {
            kind->appInstalled = installedApps_.count(kind->app) > 0;
        }
        LargeFile row({.path = path,
                       .sizeBytes = bytes,
                       .lastUsed = lastUsed,
                       .category = LargeFileCategories::category(ext),
                       .syncsWithICloud = syncs,
                       .canMoveToTrash = !walk_->downloadOnly,
                       .canRemoveDownload = canRemoveDownload,
                       .kind = kind},
                      home_);
        std::optional<FileIdentity> folder = knownFolder;
        if (!folder) {
            const auto slash = row.id.rfind('/');
            folder = FileIdentity::forPath(slash == 0 ? "/" : row.id.substr(0, slash));
        }
        // The first row for an item wins. `walks()` puts the ordinary roots first, so an item
        // found there keeps its Trash option if a later walk meets it again. Without a folder
        // identity the row is sent unchecked. The stop is tested last because the steps above can
        // take time.
        if ((folder && !listed_.insert({*folder, name}).second) || stop_.stop_requested()) {
            return;
        }
        yield_(LargeFileScanEvent{std::move(row)});
    }

    const LargeFileScanner::Options& options_;
    const LargeFileScanner::Yield& yield_;
    std::stop_token stop_;
    std::string home_;
    // Taken once, so that all items are measured against the same moment however long the scan
    // runs.
    Clock::time_point now_;
    // Tasks change it under `decisions_`; `walkOne` does so without the lock, before its tasks
    // start or after they have ended.
    LargeFileScanSummary summary_;
    std::set<VirtualMachineApp> installedApps_;
    std::function<bool(const std::string&)> isAppRunning_;
    std::function<bool(const std::string&)> isExcluded_;
    std::function<bool(const std::string&)> isLocalDisk_;
    ScanExclusions exclusions_;
    std::string volumes_;
    std::unordered_set<std::string> modelRoots_;
    std::vector<Prepared> prepared_;
    // Kept for the whole scan, so it also catches items that two different walks reach.
    std::unordered_set<ListedEntry, ListedEntryHash> listed_;
    const LargeFileScanner::Walk* walk_ = nullptr;
    const ScanExclusions::Scoped* scoped_ = nullptr;
    SubfolderSharing* sharing_ = nullptr;
    // Guards `summary_` and `listed_` during a walk, and keeps calls to `yield_`, `isExcluded_`
    // and `isAppRunning_` one at a time. It is not recursive: `list` runs with it held and must
    // not lock it again.
    std::mutex decisions_;
};

}  // namespace

std::unique_ptr<LargeFileScanner::Stream> LargeFileScanner::scanEvents(Options options,
                                                                       Stream::OnEvent onEvent,
                                                                       Stream::OnFinish onFinish) {
    // The options are moved into the job because `Scan` refers to them for as long as it runs.
    // Rows may be yielded from any thread that walks a subfolder, though one at a time.
    return std::make_unique<Stream>(
        std::move(onEvent), std::move(onFinish),
        [options = std::move(options)](ScanContinuation<LargeFileScanEvent>& out,
                                       std::stop_token stop) {
            run(
                options, [&out](LargeFileScanEvent event) { out.yield(std::move(event)); },
                std::move(stop));
        });
}

// Lists the ordinary roots, then the iCloud Drive roots, then the virtual-machine folders, an
// order that decides which duplicate `list` keeps. Giving `roots` alone turns the other two
// defaults off: one given root and nothing else makes one walk. Lists given for those two are used
// in either case.
std::vector<LargeFileScanner::Walk> LargeFileScanner::walks(const Options& options,
                                                            const std::string& home) {
    std::vector<Walk> out;
    const bool rootsGiven = options.roots.has_value();
    for (const auto& root : rootsGiven ? *options.roots : LargeFileScanPolicy::scanRoots(home)) {
        out.push_back({root, false, false});
    }
    const std::vector<std::string> cloud =
        options.iCloudDriveRoots ? *options.iCloudDriveRoots
        : rootsGiven             ? std::vector<std::string>{}
                     : std::vector<std::string>{LargeFileScanPolicy::iCloudDriveRoot(home)};
    for (const auto& root : cloud) {
        out.push_back({root, false, true});
    }
    const std::vector<std::string> machines =
        options.virtualMachineRoots ? *options.virtualMachineRoots
        : rootsGiven                ? std::vector<std::string>{}
                                    : LargeFileScanPolicy::virtualMachineRoots(home);
    for (const auto& root : machines) {
        out.push_back({root, true, false});
    }
    return out;
}

// Returns when the walks have ended or the stop has taken effect, so the references that `Scan`
// holds to the arguments stay valid throughout.
void LargeFileScanner::run(const Options& options, const Yield& yield, std::stop_token stop) {
    Scan(options, yield, std::move(stop)).run();
}

// An app counts as installed when the system knows at least one location for its bundle
// identifier.
std::set<VirtualMachineApp> LargeFileScanner::installedVirtualMachineApps() {
    std::set<VirtualMachineApp> out;
    for (auto app : VirtualMachineApps::allCases()) {
        if (!Workspace::shared()
                 .urlsForApplications(std::string(VirtualMachineApps::bundleID(app)))
                 .empty()) {
            out.insert(app);
        }
    }
    return out;
}

// Zero or fewer days turns the filter off. With 30 days, an item last used on 1 March at noon
// passes from 31 March at noon, that moment included. If the date can't be calculated, the item
// does not pass and is not listed.
bool LargeFileScanner::passesStaleFilter(Clock::time_point lastUsed, int staleDays,
                                         Clock::time_point now) {
    if (staleDays <= 0) {
        return true;
    }
    const auto cutoff = CalendarArithmetic::addingDays(lastUsed, staleDays);
    return cutoff && *cutoff <= now;
}

// Names the link's destination, not the root, so the user sees where the folder really lies.
std::string LargeFileScanner::unwalkedLinkReason(const std::string& root, const std::string& home) {
    return Bundle::localizedFormat(
        "It links to %@, which Large Files doesn't scan.",
        {abbreviatingHome(PathContainment::resolved(root), PathContainment::standardized(home))});
}

}  // namespace vorlo
