#pragma once

#include <chrono>
#include <optional>
#include <string>

// What the desktop records of the user's use of programs and files: its list
// of recently used files (with the applications each was used with), and the
// files' access times where the volume keeps them.
namespace vorlo::RecentlyUsed {

using TimePoint = std::chrono::system_clock::time_point;

// The desktop's list: "recently-used.xbel" in $XDG_DATA_HOME (else
// ~/.local/share); nothing when there is none. `RecentlyUsedList` reads what
// it says.
std::optional<std::string> read();

// When the file was last read, where its volume records access times (not
// mounted "noatime") and it was read after it was last written; nothing
// otherwise.
std::optional<TimePoint> lastAccess(const std::string& path);

}  // namespace vorlo::RecentlyUsed
