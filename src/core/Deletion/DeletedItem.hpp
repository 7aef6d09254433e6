#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/UUID/UUID.hpp"

namespace vorlo {

// One item a removal run took away: moved to the Trash, or removed directly by
// the simulator tool. A fresh identity for every record; no equality of its own.
struct DeletedItem {
    UUID id = UUID::random();
    // The path as the caller gave it.
    std::string path;
    std::int64_t sizeBytes = 0;
    std::optional<std::string> displayName;
    bool movedToTrash = true;
    // A folder the clean emptied and kept: the entries that moved, each with
    // its size, which the records name in place of the folder. Empty when the
    // item itself went.
    struct Entry {
        std::string path;
        std::int64_t sizeBytes = 0;
    };
    std::vector<Entry> movedEntries;

    DeletedItem(std::string path, std::int64_t sizeBytes, std::optional<std::string> displayName,
                bool movedToTrash)
        : path(std::move(path)),
          sizeBytes(sizeBytes),
          displayName(std::move(displayName)),
          movedToTrash(movedToTrash) {}
};

}  // namespace vorlo
