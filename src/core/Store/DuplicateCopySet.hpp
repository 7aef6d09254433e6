#pragma once

#include <string>
#include <vector>

#include "core/LargeFiles/LargeFile.hpp"

namespace vorlo {

// One duplicate set offered for cleanup: its copies in the order the list
// shows them and the copy proposed for keeping.
struct DuplicateCopySet {
    // The duplicate group's id.
    std::string id;
    std::vector<LargeFile> copies;
    std::string suggestedKeeperID;

    friend bool operator==(const DuplicateCopySet&, const DuplicateCopySet&) = default;
};

}  // namespace vorlo
