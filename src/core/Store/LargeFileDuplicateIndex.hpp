#pragma once

#include <set>
#include <string>

#include "core/LargeFiles/DuplicateGroup.hpp"

namespace vorlo {

// The duplicate sets among the large-file rows and whether detection runs.
struct LargeFileDuplicateIndex {
    DuplicateIndex index;
    bool isChecking = false;

    // Empty index, not checking.
    void reset();
    // Empty index, checking.
    void beginChecking();
    // Stops showing the check; the index stays.
    void cancelChecking() { isChecking = false; }
    void finish(DuplicateIndex result);
    // Drops files from the published sets.
    void removeFiles(const std::set<std::string>& ids);

    friend bool operator==(const LargeFileDuplicateIndex&,
                           const LargeFileDuplicateIndex&) = default;
};

}  // namespace vorlo
