#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>

#include "core/LastScan/LastScanPathCheck.hpp"
#include "core/LastScan/LastScanSnapshot.hpp"

namespace vorlo {

// Removes the rows of a snapshot whose places are no longer to be shown, as
// LastScanSnapshot::removeRows does, with the questions about a large
// snapshot's paths spread over executor tasks. Each task asks a check of its
// own; the folders many paths lie in are read whole once, before, and shared.
class LastScanPathSweep {
  public:
    // Whether the row of `path` is dropped, asked of the calling task's check.
    // Called on several threads at once.
    using Drops = std::function<bool(LastScanPathCheck& check, const std::string& path)>;

    // Fewer paths than this are asked about on the calling thread.
    static constexpr std::size_t kPathsPerTask = 4096;

    // The checks are LastScanPathCheck(home, excluded).
    static void removeRows(LastScanSnapshot& snapshot, const std::string& home,
                           const std::set<std::string>& excluded, const Drops& drops,
                           std::size_t pathsPerTask = kPathsPerTask);
};

}  // namespace vorlo
