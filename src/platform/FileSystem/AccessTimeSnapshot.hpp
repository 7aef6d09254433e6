#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace vorlo {

// The access times of the files in a few folder trees, taken before another
// program reads them for the app (a `git` child looking at a project), and
// put back after it: the program's reads are no use of the files, and a
// project's files keep the times the user's own work gave them.
//
// The trees are walked folder by folder, nearest entries first, and only so
// far: past `maxFiles` files the deeper ones keep whatever times the program
// leaves. Only regular files are kept (links are not followed); the folders'
// own times, which listing them moves, are left as they are. A file changed
// meanwhile (its contents, its size, or another file under its name) keeps
// its new times, and a file this user may not change keeps them too. Only
// the files whose access time a read can move are recorded: none where the
// file system records no reads, and under "relatime" none already read since
// they last changed, within the day.
//
// The trees may belong to another user than the one the app runs as, who
// can swap their folders for links while the other program runs. Both walks
// go through descriptors: each folder is opened from its parent's descriptor
// without following a link and must be the very folder recorded (device and
// inode), and a time is put back through the file's own descriptor once it
// proves to be the file recorded. Whatever is swapped, no file outside the
// trees is touched: a folder that is no longer the one recorded is left out
// with everything under it.
class AccessTimeSnapshot {
  public:
    // `leftOut`: folders under the trees that are not walked (by their paths
    // as the trees' own paths lead to them).
    explicit AccessTimeSnapshot(const std::vector<std::string>& folders,
                                std::size_t maxFiles = defaultMaxFiles,
                                const std::set<std::string>& leftOut = {});

    // Puts back every recorded access time that moved; how many were put back.
    std::size_t restore() const;

    // The files whose access times were recorded.
    std::size_t recordedFiles() const { return recordedFiles_; }

    static constexpr std::size_t defaultMaxFiles = 20000;

    // How a file system records reads: not at all ("noatime"), only a first
    // read after a change or one a day ("relatime"), or every read.
    enum class ReadsRecorded : unsigned char { never, relatime, always };

  private:
    struct File {
        std::string name;
        struct stat status;
    };
    struct Folder {
        static constexpr std::size_t noParent = static_cast<std::size_t>(-1);
        // Its index in folders_, or noParent for a tree's own folder.
        std::size_t parent;
        // Its path as its tree's own path leads to it.
        std::string path;
        dev_t device;
        ino_t inode;
        std::vector<File> files;
        ReadsRecorded reads = ReadsRecorded::always;
    };
    class OpenFolders;

    // Records the regular files of one folder and adds its sub-folders.
    void record(std::size_t folder, OpenFolders& open, std::size_t maxFiles,
                const std::set<std::string>& leftOut);

    // Parents before their sub-folders, nearest first.
    std::vector<Folder> folders_;
    std::size_t seenFiles_ = 0;
    std::size_t recordedFiles_ = 0;
};

}  // namespace vorlo
