#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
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
// its new times, and a file this user may not change keeps them too.
class AccessTimeSnapshot {
  public:
    explicit AccessTimeSnapshot(const std::vector<std::string>& folders,
                                std::size_t maxFiles = defaultMaxFiles);

    // Puts back every recorded access time that moved; how many were put back.
    std::size_t restore() const;

    std::size_t recordedFiles() const { return files_.size(); }

    static constexpr std::size_t defaultMaxFiles = 20000;

  private:
    struct File {
        std::string path;
        struct stat status;
    };

    // Records the regular files of one folder and gives its sub-folders.
    std::vector<std::string> record(const std::string& folder, std::size_t maxFiles);

    std::vector<File> files_;
};

}  // namespace vorlo
