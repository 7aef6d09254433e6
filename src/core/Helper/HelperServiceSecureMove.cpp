#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/Helper/HelperDirectory.hpp"
#include "core/Helper/HelperLinkPolicy.hpp"
#include "core/Helper/HelperRequestPath.hpp"
#include "core/Helper/HelperService.hpp"
#include "core/Utilities/PathText.hpp"
#include "core/Utilities/ProcessCaches.hpp"
#include "platform/Expected/Expected.hpp"
#include "platform/Trash/Trash.hpp"

namespace vorlo {

namespace {

// The item itself, never a link's target: a descriptor that stays on the item
// when it is renamed, good for status, owner changes and, for a folder, a
// listing.
constexpr int itemMode = O_PATH | O_NOFOLLOW | O_CLOEXEC;
constexpr const char* infoSuffix = ".trashinfo";
// Reported for an item swapped for another one while it was moved.
constexpr int itemChangedDuringMove = EAGAIN;

HelperService::SecureMoveResult notMoved(int error) {
    return {false, false, error};
}

class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

std::string parentFolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

bool ownedBy(int fd, uid_t uid, bool directory) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_uid == uid && (!directory || S_ISDIR(st.st_mode));
}

std::optional<int> openOwnedFolder(int parent, const char* name, uid_t uid) {
    const int fd = ::openat(parent, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    if (!ownedBy(fd, uid, true)) {
        ::close(fd);
        return std::nullopt;
    }
    return fd;
}

// Owner changes on a descriptor opened with itemMode; for a link, the link
// itself.
bool changeOwner(int fd, uid_t uid, gid_t gid) {
    return ::fchownat(fd, "", uid, gid, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) == 0;
}

// The names in a folder, read through a descriptor of its own.
std::optional<std::vector<std::string>> entryNames(int folderFD) {
    const int readable = ::openat(folderFD, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable < 0) {
        return std::nullopt;
    }
    DIR* stream = ::fdopendir(readable);
    if (stream == nullptr) {
        ::close(readable);
        return std::nullopt;
    }
    std::vector<std::string> names;
    errno = 0;
    while (dirent* entry = ::readdir(stream)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    const bool failed = errno != 0;
    ::closedir(stream);
    if (failed) {
        return std::nullopt;
    }
    return names;
}

// Gives one item to the user after its children: keeps the owner of a
// non-folder with several links (a link too may have several names).
bool changeOwnerOfItem(int fd, const struct stat& st, uid_t uid, gid_t gid) {
    if (!HelperLinkPolicy::mayChangeOwner(st.st_mode, st.st_nlink)) {
        HelperService::logger().error("kept the owner of a file with " +
                                      std::to_string(st.st_nlink) + " links");
        return false;
    }
    return changeOwner(fd, uid, gid);
}

std::function<void(HelperService::MoveRacePoint)>& raceStep() {
    static std::function<void(HelperService::MoveRacePoint)> step;
    return step;
}

const ProcessCaches::Registration forgetRaceStep("the helper's move race step",
                                                 [] { raceStep() = nullptr; });

void stepIntoRace(HelperService::MoveRacePoint point) {
    if (const auto& step = raceStep()) {
        step(point);
    }
}

// The name may have been swapped between the checks and the rename: what
// arrived must be the vetted item itself. Anything else goes back where it
// came from when that name is free and counts as not moved; when the name
// was taken again, it stays in the Trash with its record, under `strayName`.
int confirmMoved(const std::string& source, const struct stat& vetted, int sourceParentFD,
                 const std::string& sourceName, const HelperTrash& trash,
                 const std::string& candidate, const std::string& recordName,
                 std::string& strayName) {
    struct stat arrived {};
    if (::fstatat(trash.files, candidate.c_str(), &arrived, AT_SYMLINK_NOFOLLOW) == 0 &&
        arrived.st_dev == vetted.st_dev && arrived.st_ino == vetted.st_ino) {
        return 0;
    }
    HelperService::logger().error("refusing " + HelperRequestPath::loggable(source) +
                                  ": it changed while it was moved");
    stepIntoRace(HelperService::MoveRacePoint::beforePutBack);
    if (::renameat2(trash.files, candidate.c_str(), sourceParentFD, sourceName.c_str(),
                    RENAME_NOREPLACE) == 0) {
        ::unlinkat(trash.info, recordName.c_str(), 0);
    } else {
        strayName = candidate;
        HelperService::logger().error(
            "what took the place of " + HelperRequestPath::loggable(source) +
            " stays in the Trash as " + HelperRequestPath::loggable(candidate));
    }
    return itemChangedDuringMove;
}

// An item opened for the move and judged as it stands: its parent folder and
// itself as descriptors (the item's stays on it when it is renamed), its name
// and its status.
struct VettedItem {
    Descriptor parent;
    Descriptor item;
    std::string name;
    struct stat status {};
};

// The item at `source` opened and judged, or the error number its move would
// meet: its parent's walk, its open (gone, a link), a type that is never
// moved or a hard-linked file.
Expected<VettedItem, int> vettedItem(const std::string& source) {
    errno = 0;
    const auto parentFD = HelperDirectory::openWithoutFollowingSymlinks(parentFolderOf(source));
    if (!parentFD) {
        // A path the walk refused before any call leaves no error of its own.
        return unexpected(errno != 0 ? errno : EINVAL);
    }
    VettedItem vetted{Descriptor(*parentFD), Descriptor(), PathText::lastComponent(source)};
    if (vetted.name.empty() || vetted.name == "." || vetted.name == "..") {
        return unexpected(EINVAL);
    }
    vetted.item = Descriptor(::openat(vetted.parent.get(), vetted.name.c_str(), itemMode));
    if (vetted.item.get() < 0 || ::fstat(vetted.item.get(), &vetted.status) != 0) {
        return unexpected(errno);
    }
    const struct stat& st = vetted.status;
    if (S_ISLNK(st.st_mode)) {
        return unexpected(ELOOP);
    }
    const bool appPath = PathText::asciiLowercased(PathText::pathExtension(vetted.name)) == "app";
    // Refused items are logged with the request's summary, not one by one.
    if (const auto refused = HelperLinkPolicy::refusal(st.st_mode, st.st_nlink, appPath)) {
        return unexpected(*refused);
    }
    return vetted;
}

// The one judgment of an item before its move, before the approval and after
// it alike: vettedItem, then EXDEV for an item on another volume than
// `trashDevice` (a rename cannot take it there).
Expected<VettedItem, int> movableItem(const std::string& source, dev_t trashDevice) {
    auto vetted = vettedItem(source);
    if (vetted && vetted->status.st_dev != trashDevice) {
        return unexpected(EXDEV);
    }
    return vetted;
}

}  // namespace

std::optional<HelperTrash> HelperService::openTrash(const std::string& homeDirectory, uid_t uid) {
    const auto folder =
        HelperDirectory::openWithoutFollowingSymlinks(homeDirectory + "/" + trashRelativePath);
    if (!folder) {
        return std::nullopt;
    }
    HelperTrash trash;
    trash.folder = *folder;
    if (!validatedTrashDirectory(trash.folder, uid)) {
        return std::nullopt;
    }
    const auto files = openOwnedFolder(trash.folder, "files", uid);
    const auto info = openOwnedFolder(trash.folder, "info", uid);
    trash.files = files.value_or(-1);
    trash.info = info.value_or(-1);
    if (!files || !info) {
        return std::nullopt;
    }
    return trash;
}

bool HelperService::validatedTrashDirectory(int fileDescriptor, uid_t ownerUID) {
    return ownedBy(fileDescriptor, ownerUID, true);
}

void HelperService::setRaceStepForTesting(std::function<void(MoveRacePoint)> step) {
    raceStep() = std::move(step);
}

std::optional<int> HelperService::moveRefusal(const std::string& source, dev_t trashDevice) {
    const auto vetted = movableItem(source, trashDevice);
    if (!vetted) {
        return vetted.error();
    }
    return std::nullopt;
}

HelperService::SecureMoveResult HelperService::secureMoveToTrash(const std::string& source,
                                                                 const HelperTrash& trash,
                                                                 uid_t uid, gid_t gid) {
    struct stat trashFiles {};
    if (::fstat(trash.files, &trashFiles) != 0) {
        return notMoved(errno);
    }
    auto vetted = movableItem(source, trashFiles.st_dev);
    if (!vetted) {
        return notMoved(vetted.error());
    }
    SecureMoveResult result;
    if (const int error =
            renameToUniqueDestination(source, vetted->parent.get(), vetted->name, vetted->status,
                                      trash, uid, gid, result.strayTrashName)) {
        result.failureErrno = error;
        return result;
    }
    // The descriptor still holds the item in its new place: no path is looked
    // up again.
    result.moved = true;
    result.ownershipComplete = chownRecursively(vetted->item.get(), uid, gid);
    if (!result.ownershipComplete) {
        logger().error("moved " + HelperRequestPath::loggable(source) +
                       " but could not update every owner");
    }
    return result;
}

int HelperService::renameToUniqueDestination(const std::string& source, int sourceParentFD,
                                             const std::string& sourceName,
                                             const struct stat& vetted, const HelperTrash& trash,
                                             uid_t uid, gid_t gid, std::string& strayName) {
    const std::string last = PathText::lastComponent(source);
    const std::string ext = PathText::pathExtension(last);
    const std::string base = ext.empty() ? last : last.substr(0, last.size() - ext.size() - 1);
    const std::string record = Trash::infoRecordText(source);
    for (int i = 0; i < 10000; ++i) {
        const std::string candidate =
            i == 0 ? last : base + " " + std::to_string(i) + (ext.empty() ? "" : "." + ext);
        const std::string recordName = candidate + infoSuffix;
        const int recordFD = ::openat(trash.info, recordName.c_str(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (recordFD < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return errno;
        }
        const bool written =
            ::write(recordFD, record.data(), record.size()) == static_cast<ssize_t>(record.size());
        const bool given = ::fchown(recordFD, uid, gid) == 0;
        ::close(recordFD);
        if (!written || !given) {
            const int error = errno != 0 ? errno : EIO;
            ::unlinkat(trash.info, recordName.c_str(), 0);
            return error;
        }
        stepIntoRace(MoveRacePoint::beforeRename);
        if (::renameat2(sourceParentFD, sourceName.c_str(), trash.files, candidate.c_str(),
                        RENAME_NOREPLACE) == 0) {
            return confirmMoved(source, vetted, sourceParentFD, sourceName, trash, candidate,
                                recordName, strayName);
        }
        const int error = errno;
        ::unlinkat(trash.info, recordName.c_str(), 0);
        if (error != EEXIST) {
            return error;
        }
    }
    return EEXIST;
}

bool HelperService::chownRecursively(int fileDescriptor, uid_t uid, gid_t gid) {
    struct stat top {};
    if (::fstat(fileDescriptor, &top) != 0) {
        return false;
    }
    if (!S_ISDIR(top.st_mode)) {
        return changeOwnerOfItem(fileDescriptor, top, uid, gid);
    }
    // One frame per open folder, children before their folder. The depth is
    // bounded, so a deep tree neither exhausts descriptors nor the stack.
    struct Frame {
        int fd;  // owned, except the caller's at the bottom
        struct stat st;
        std::vector<std::string> names;
        std::size_t next = 0;
    };
    bool complete = true;
    std::vector<Frame> stack;
    const auto push = [&](int fd, const struct stat& st) {
        auto names = entryNames(fd);
        if (!names) {
            complete = false;
        }
        stack.push_back({fd, st, names.value_or(std::vector<std::string>{}), 0});
    };
    push(fileDescriptor, top);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.names.size()) {
            if (!changeOwnerOfItem(frame.fd, frame.st, uid, gid)) {
                complete = false;
            }
            if (stack.size() > 1) {
                ::close(frame.fd);
            }
            stack.pop_back();
            continue;
        }
        const std::string name = frame.names[frame.next++];
        const int child = ::openat(frame.fd, name.c_str(), itemMode);
        if (child < 0) {
            complete = false;
            continue;
        }
        struct stat st {};
        if (::fstat(child, &st) != 0) {
            ::close(child);
            complete = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            if (stack.size() >= static_cast<std::size_t>(maxOwnershipDepth)) {
                complete = false;
                ::close(child);
                continue;
            }
            push(child, st);
            continue;
        }
        // Files and links alike change through the descriptor that was
        // judged: a name swapped meanwhile leads nowhere.
        if (!changeOwnerOfItem(child, st, uid, gid)) {
            complete = false;
        }
        ::close(child);
    }
    return complete;
}

}  // namespace vorlo
