#pragma once

#include <cstdint>
#include <vector>

#include "core/StorageOverview/EverythingElseFolder.hpp"

namespace vorlo {

// One walked group's bytes: the folders at or above the floor, the smaller
// ones summed (the largest eight kept), and its locked and finished state.
struct EverythingElseGroupBreakdown {
    EverythingElseGroup group = EverythingElseGroup::otherApps;
    std::int64_t bytes = 0;
    std::vector<EverythingElseFolder> folders;
    std::int64_t smallerFolderCount = 0;
    std::vector<EverythingElseFolder> smallerFolders;
    std::int64_t smallerBytes = 0;
    bool isLocked = false;
    bool isFinished = false;

    // The same with `bytes` at most `cap` (a negative cap counts as 0).
    EverythingElseGroupBreakdown capped(std::int64_t cap) const;

    friend bool operator==(const EverythingElseGroupBreakdown&,
                           const EverythingElseGroupBreakdown&) = default;
};

}  // namespace vorlo
