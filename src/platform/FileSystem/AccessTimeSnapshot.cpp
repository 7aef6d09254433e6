#include "platform/FileSystem/AccessTimeSnapshot.hpp"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <utility>

#include "platform/FileSystem/DirectoryStream.hpp"

namespace vorlo {

namespace {

// A descriptor closed when it goes.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int fd() const { return fd_; }

  private:
    int fd_;
};

bool sameInstant(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The same file with the same contents as far as its status tells.
bool unchanged(const struct stat& before, const struct stat& now) {
    return S_ISREG(now.st_mode) && now.st_dev == before.st_dev && now.st_ino == before.st_ino &&
           now.st_size == before.st_size && sameInstant(now.st_mtim, before.st_mtim);
}

bool isLater(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

using ReadsRecorded = AccessTimeSnapshot::ReadsRecorded;

// How the file system an open folder lies on records reads.
ReadsRecorded readsRecordedIn(int folderFD) {
    struct statvfs system {};
    if (::fstatvfs(folderFD, &system) != 0) {
        return ReadsRecorded::always;
    }
    if ((system.f_flag & ST_NOATIME) != 0) {
        return ReadsRecorded::never;
    }
    return (system.f_flag & ST_RELATIME) != 0 ? ReadsRecorded::relatime : ReadsRecorded::always;
}

// Whether reading the file can move its access time. Under "relatime" (the
// usual mount) a read moves it only while it is no later than the file's
// change and modification times, or a day old; a file read since it last
// changed, within the day (less an hour for the other program's run), keeps
// it whatever is read: it needs no snapshot, and the put-back no look at it.
bool readCanMove(const struct stat& status, ReadsRecorded reads, time_t now) {
    constexpr time_t kDay = 24 * 60 * 60;
    constexpr time_t kRunMargin = 60 * 60;
    switch (reads) {
        case ReadsRecorded::never:
            return false;
        case ReadsRecorded::always:
            return true;
        case ReadsRecorded::relatime:
            break;
    }
    return !isLater(status.st_atim, status.st_mtim) || !isLater(status.st_atim, status.st_ctim) ||
           now - status.st_atim.tv_sec >= kDay - kRunMargin;
}

// Puts back one file's access time through its own descriptor, opened from
// its folder's without following a link, once it proves to be the file
// recorded. A file whose time did not move is left alone: setting a time
// moves the file's change time, which a program comparing change times
// takes for a change.
bool putBack(int folderFD, const std::string& name, const struct stat& recorded) {
    struct stat now {};
    if (::fstatat(folderFD, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
        !unchanged(recorded, now) || sameInstant(now.st_atim, recorded.st_atim)) {
        return false;
    }
    // Opening never waits on what may have been swapped in (a FIFO, a device)
    // and reads nothing, so it moves no time of its own.
    const Descriptor file(::openat(folderFD, name.c_str(),
                                   O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd() < 0 || ::fstat(file.fd(), &now) != 0 || !unchanged(recorded, now)) {
        return false;
    }
    const struct timespec times[2] = {recorded.st_atim, {0, UTIME_OMIT}};
    return ::futimens(file.fd(), times) == 0;
}

}  // namespace

// The open folders from a tree's own folder down to the one opened last.
// Folders are asked for parents first, so the next one mostly shares all
// but its own folder with the last, and only as many descriptors as the
// tree is deep are held.
class AccessTimeSnapshot::OpenFolders {
  public:
    explicit OpenFolders(const std::vector<Folder>& folders) : folders_(folders) {}

    // The folder at `index`, opened from its parent's descriptor without
    // following a link; nothing when it, or a folder above it, is not the one
    // recorded any more. Its entries are as yet unread where it was not open
    // before (as a folder above the one asked for last).
    DirectoryStream* open(std::size_t index) {
        line_.clear();
        for (std::size_t at = index; at != Folder::noParent; at = folders_[at].parent) {
            line_.push_back(at);
        }
        std::reverse(line_.begin(), line_.end());
        std::size_t shared = 0;
        while (shared < open_.size() && shared < line_.size() &&
               open_[shared].index == line_[shared]) {
            ++shared;
        }
        while (open_.size() > shared) {
            open_.pop_back();
        }
        for (std::size_t depth = shared; depth < line_.size(); ++depth) {
            if (!openBelow(line_[depth])) {
                return nullptr;
            }
        }
        return open_.back().stream.get();
    }

  private:
    struct Opened {
        std::size_t index;
        std::unique_ptr<DirectoryStream> stream;
    };

    bool openBelow(std::size_t index) {
        const Folder& folder = folders_[index];
        constexpr int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
        // A tree's own folder is found by its path as the caller gave it; it
        // must still be the folder recorded.
        auto opened = std::make_unique<DirectoryStream>(
            open_.empty()
                ? ::open(folder.path.c_str(), flags)
                : ::openat(open_.back().stream->fd(), nameOf(folder).c_str(), flags | O_NOFOLLOW));
        struct stat status {};
        if (!opened->isOpen() || ::fstat(opened->fd(), &status) != 0 ||
            status.st_dev != folder.device || status.st_ino != folder.inode) {
            return false;
        }
        open_.push_back({index, std::move(opened)});
        return true;
    }

    // A folder's name in its parent.
    std::string nameOf(const Folder& folder) const {
        return folder.path.substr(folders_[folder.parent].path.size() + 1);
    }

    const std::vector<Folder>& folders_;
    std::vector<Opened> open_;
    std::vector<std::size_t> line_;
};

AccessTimeSnapshot::AccessTimeSnapshot(const std::vector<std::string>& folders,
                                       std::size_t maxFiles, const std::set<std::string>& leftOut) {
    for (const std::string& path : folders) {
        struct stat status {};
        if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            folders_.push_back({Folder::noParent, path, status.st_dev, status.st_ino, {}});
        }
    }
    OpenFolders open(folders_);
    for (std::size_t index = 0; index < folders_.size() && seenFiles_ < maxFiles; ++index) {
        record(index, open, maxFiles, leftOut);
    }
}

void AccessTimeSnapshot::record(std::size_t folder, OpenFolders& open, std::size_t maxFiles,
                                const std::set<std::string>& leftOut) {
    DirectoryStream* const stream = open.open(folder);
    if (stream == nullptr) {
        return;
    }
    // Asked again only where a folder lies on another file system than its
    // parent.
    const std::size_t parent = folders_[folder].parent;
    const ReadsRecorded reads =
        parent != Folder::noParent && folders_[parent].device == folders_[folder].device
            ? folders_[parent].reads
            : readsRecordedIn(stream->fd());
    folders_[folder].reads = reads;
    const time_t now = std::time(nullptr);
    std::vector<File> files;
    while (const auto entry = stream->next()) {
        if (seenFiles_ >= maxFiles) {
            break;
        }
        std::string name(entry->name);
        // A folder left out is passed by its type alone, without a look.
        const bool mayBeFolder = entry->type == DirectoryStream::Type::directory ||
                                 entry->type == DirectoryStream::Type::unknown;
        std::string path = mayBeFolder ? folders_[folder].path + "/" + name : std::string();
        struct stat status {};
        if ((mayBeFolder && leftOut.count(path) != 0) ||
            ::fstatat(stream->fd(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        if (S_ISDIR(status.st_mode)) {
            if (mayBeFolder) {
                folders_.push_back({folder, std::move(path), status.st_dev, status.st_ino, {}});
            }
        } else if (S_ISREG(status.st_mode)) {
            ++seenFiles_;
            if (readCanMove(status, reads, now)) {
                files.push_back({std::move(name), status});
            }
        }
    }
    recordedFiles_ += files.size();
    folders_[folder].files = std::move(files);
}

std::size_t AccessTimeSnapshot::restore() const {
    OpenFolders open(folders_);
    std::size_t restored = 0;
    for (std::size_t index = 0; index < folders_.size(); ++index) {
        const Folder& folder = folders_[index];
        if (folder.files.empty()) {
            continue;
        }
        const DirectoryStream* const opened = open.open(index);
        if (opened == nullptr) {
            continue;
        }
        for (const File& file : folder.files) {
            if (putBack(opened->fd(), file.name, file.status)) {
                ++restored;
            }
        }
    }
    return restored;
}

}  // namespace vorlo
