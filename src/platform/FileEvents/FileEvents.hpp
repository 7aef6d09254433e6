#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

// One change the file system reported for a watched folder.
struct FileEvent {
    // The watched folder, as it was given to FileEvents::watch.
    std::string folder;
    // The entry inside the folder that changed; empty when the event is about
    // the folder itself.
    std::string name;
    // The folder itself was deleted, moved, renamed or unmounted: the watch on
    // it has ended, and the caller watches its path again when it wants to.
    bool folderGone = false;
    // The system dropped events; anything in the folder may have changed.
    bool overflow = false;

    friend bool operator==(const FileEvent&, const FileEvent&) = default;
};

// An open watch on a set of folders. Events stop when it is cancelled or
// destroyed; after cancel() returns no further handler call starts (a call that
// is running on another thread is waited for, unless cancel() comes from the
// handler itself).
class FileEventWatch {
  public:
    virtual ~FileEventWatch() = default;
    virtual void cancel() = 0;
    // The folders the watch could open, in the order they were given.
    virtual const std::vector<std::string>& watchedFolders() const = 0;
};

// Notifications of changes to the entries of folders (entries created,
// deleted, moved in or out, renamed) and to the folders themselves. Not
// recursive: a folder's subfolders are watched by watching them too.
class FileEvents {
  public:
    // Called with each batch of events, on a background thread of the watch;
    // handlers that touch main-actor state post to the main actor.
    using Handler = std::function<void(const std::vector<FileEvent>&)>;

    virtual ~FileEvents() = default;

    // Starts watching the folders (standardized paths). Folders that cannot be
    // watched (missing, unreadable, not a folder) are left out; nothing when
    // none of them can be watched.
    virtual std::unique_ptr<FileEventWatch> watch(const std::vector<std::string>& folders,
                                                  Handler handler) = 0;

    // The system's file events (inotify on Linux).
    static FileEvents& live();
};

}  // namespace vorlo
