#pragma once

#include <string>
#include <vector>

#include "platform/Expected/Expected.hpp"
#include "platform/FileSystem/PlatformError.hpp"

namespace vorlo {

// Why an item could not be moved to the Trash. The POSIX error (domain, number
// and text) travels with it, so the failure classification reads it as it
// reads any other file error.
struct TrashError {
    enum class Kind {
        alreadyGone,  // the item does not exist (any more)
        permission,   // the user may not move it (or may not write the Trash)
        busy,         // in use: a mount point, a busy file
        readOnly,     // the volume is read-only
        noRoom,       // no room for the Trash's record
        crossDevice,  // no Trash on the item's own volume can take it
        other,
    };
    Kind kind = Kind::other;
    PlatformError error;

    // The class of a POSIX error number.
    static Kind kindOf(int posixError);
};

// Where a trashed item landed.
struct TrashedItem {
    // The item's path before the move.
    std::string originalPath;
    // The item inside the Trash's "files" folder.
    std::string trashedPath;
    // Its ".trashinfo" record inside the Trash's "info" folder.
    std::string infoPath;
};

// The result of one move: the place the item landed, or the error.
using TrashOutcome = Expected<TrashedItem, TrashError>;

// The user's Trash: items move there one by one and can be put back from any
// desktop file manager (the freedesktop.org Trash: the home trash in
// $XDG_DATA_HOME/Trash, and for items on other volumes the trash at the top of
// that volume). An item is never copied across volumes and never deleted.
class Trash {
  public:
    virtual ~Trash() = default;

    // Moves the item at `path` (a final symbolic link is moved, not followed)
    // into the Trash of its own volume under a name no earlier item uses.
    virtual TrashOutcome moveToTrash(const std::string& path) = 0;

    // The trash folders in use for this user (each holds "files" and "info"):
    // the home trash first, then the top-directory trashes of mounted volumes
    // that exist. Folders that do not exist yet are listed only for the home
    // trash.
    virtual std::vector<std::string> trashFolders() = 0;

    // The freedesktop.org Trash of this machine, for the current user; it reads
    // $XDG_DATA_HOME and $HOME afresh on every call.
    static Trash& live();

    // The ".trashinfo" record of an item trashed now from `originalPath`
    // (percent-encoded, with the local deletion time).
    static std::string infoRecordText(const std::string& originalPath);
};

}  // namespace vorlo
