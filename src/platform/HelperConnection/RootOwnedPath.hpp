#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

// What may run as root: a program that only root can change. One file or
// folder holds the rule when it belongs to root and neither its group nor
// anyone else may write it; a folder open to all is refused even when it is
// sticky, since anyone may then add to it. A link holds it never (its mode
// lets everyone write).
namespace vorlo::RootOwnedPath {

// The owner and mode of one entry, as lstat gives them.
struct Entry {
    uid_t owner = 0;
    mode_t mode = 0;
};

// Reads one entry without following a link at its end; nothing when it
// cannot be read.
using Reader = std::function<std::optional<Entry>(const std::string& path)>;

// The rule for one entry.
bool holds(uid_t owner, mode_t mode);

// The file system's own answer, through lstat.
Reader liveReader();

// The first entry, from the absolute path `path` up through each folder above
// it to "/", that breaks the rule or cannot be read; nothing when every one
// holds it. A relative path, or one with "." or ".." in it, is refused as
// a whole.
std::optional<std::string> firstOpenEntry(const std::string& path,
                                          const Reader& reader = liveReader());

}  // namespace vorlo::RootOwnedPath
