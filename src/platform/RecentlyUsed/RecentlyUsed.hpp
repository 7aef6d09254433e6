#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// What the desktop records of the user's use of programs and files: its list
// of recently used files (with the applications each was used with), and the
// files' access times where the volume keeps them.
namespace vorlo::RecentlyUsed {

using TimePoint = std::chrono::system_clock::time_point;

// The newest use a recently-used list (XBEL, as the freedesktop.org desktop
// writes it) records for a file in `folder` or the folder itself (its
// "modified" or "visited" date), or for an application whose program is
// `program` (the base name of the first word of its "exec", or its name; its
// "modified" date). Nothing when the list names neither.
std::optional<TimePoint> lastUse(std::string_view xbel, const std::string& folder,
                                 const std::string& program);

// The desktop's list: "recently-used.xbel" in $XDG_DATA_HOME (else
// ~/.local/share); nothing when there is none.
std::optional<std::string> read();

// When the file was last read, where its volume records access times (not
// mounted "noatime") and it was read after it was last written; nothing
// otherwise.
std::optional<TimePoint> lastAccess(const std::string& path);

}  // namespace vorlo::RecentlyUsed
