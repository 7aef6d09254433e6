#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/LargeFiles/LargeFile.hpp"

namespace vorlo {

// One set of byte-identical large files.
struct DuplicateGroup {
    // The lower-case hexadecimal SHA-256 of the shared content.
    std::string id;
    // The rows' ids, in ascending string order.
    std::vector<std::string> fileIDs;
    // The size of one copy.
    std::int64_t sizeBytes = 0;

    std::size_t copyCount() const { return fileIDs.size(); }
    // What keeping a single copy frees.
    std::int64_t reclaimableBytes() const {
        return fileIDs.empty() ? 0 : sizeBytes * static_cast<std::int64_t>(fileIDs.size() - 1);
    }

    friend bool operator==(const DuplicateGroup&, const DuplicateGroup&) = default;
};

// The result of one duplicate detection: the sets, most reclaimable space
// first, with lookups by file id.
struct DuplicateIndex {
    DuplicateIndex() = default;
    // Sorts the groups (larger reclaimable bytes first, then smaller id) and
    // fills the maps; a file listed in several groups ends in the last one.
    explicit DuplicateIndex(std::vector<DuplicateGroup> groups);

    std::vector<DuplicateGroup> groups;
    std::map<std::string, std::string> groupIDByFileID;
    std::map<std::string, std::size_t> copyCountByFileID;
    std::map<std::string, std::size_t> rankByFileID;

    static const DuplicateIndex& empty();
    bool isEmpty() const { return groups.empty(); }

    std::optional<std::size_t> copyCount(const std::string& fileID) const;
    // Each group's size becomes the smallest size the rows show for its copies.
    DuplicateIndex withDisplaySizes(const std::vector<LargeFile>& files) const;
    // The index without these files; sets left with fewer than two copies go.
    DuplicateIndex removing(const std::set<std::string>& fileIDs) const;

    friend bool operator==(const DuplicateIndex&, const DuplicateIndex&) = default;
};

}  // namespace vorlo
