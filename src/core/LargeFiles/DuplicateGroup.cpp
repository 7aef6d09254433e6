/*
 * Builds and reshapes the index that tells which duplicate set a file belongs to, how many copies
 * it has and where the set ranks. The lookup maps are filled only by the constructor that takes
 * groups. The two reshaping methods therefore leave the index itself untouched, edit a copy of its
 * groups and pass that through the constructor, which sorts again and refills the maps.
 */
#include "core/LargeFiles/DuplicateGroup.hpp"

#include <algorithm>
#include <unordered_map>

#include "core/Utilities/TextFolding.hpp"

namespace vorlo {

DuplicateIndex::DuplicateIndex(std::vector<DuplicateGroup> input) : groups(std::move(input)) {
    std::stable_sort(groups.begin(), groups.end(),
                     [](const DuplicateGroup& a, const DuplicateGroup& b) {
                         // Three copies of 100 bytes free 200 and so come before two copies of
                         // 150, which free 150.
                         if (a.reclaimableBytes() != b.reclaimableBytes()) {
                             return a.reclaimableBytes() > b.reclaimableBytes();
                         }
                         return TextFolding::compareComposed(a.id, b.id) < 0;
                     });
    // Ranks are positions in the sorted list, so this loop must follow the sort; rank 0 frees the
    // most.
    for (std::size_t rank = 0; rank < groups.size(); ++rank) {
        const auto& group = groups[rank];
        for (const auto& fileID : group.fileIDs) {
            groupIDByFileID[fileID] = group.id;
            copyCountByFileID[fileID] = group.copyCount();
            rankByFileID[fileID] = rank;
        }
    }
}

const DuplicateIndex& DuplicateIndex::empty() {
    static const DuplicateIndex none;
    return none;
}

std::optional<std::size_t> DuplicateIndex::copyCount(const std::string& fileID) const {
    auto it = copyCountByFileID.find(fileID);
    if (it == copyCountByFileID.end()) {
        return std::nullopt;
    }
    return it->second;
}

DuplicateIndex DuplicateIndex::withDisplaySizes(const std::vector<LargeFile>& files) const {
    if (groups.empty()) {
        return *this;
    }
    std::unordered_map<std::string, std::int64_t> sizes;
    for (const auto& file : files) {
        if (groupIDByFileID.count(file.id) > 0) {
            sizes[file.id] = file.sizeBytes;
        }
    }
    std::vector<DuplicateGroup> resized = groups;
    for (auto& group : resized) {
        // Rows showing 120 and 100 bytes give 100; a set with no row in the list keeps its size.
        std::optional<std::int64_t> smallest;
        for (const auto& fileID : group.fileIDs) {
            auto it = sizes.find(fileID);
            if (it != sizes.end() && (!smallest || it->second < *smallest)) {
                smallest = it->second;
            }
        }
        if (smallest) {
            group.sizeBytes = *smallest;
        }
    }
    return DuplicateIndex(std::move(resized));
}

DuplicateIndex DuplicateIndex::removing(const std::set<std::string>& fileIDs) const {
    if (fileIDs.empty()) {
        return *this;
    }
    std::vector<DuplicateGroup> kept;
    for (const auto& group : groups) {
        // The id and size carry over because the copies that stay still share the same content.
        DuplicateGroup narrowed{group.id, {}, group.sizeBytes};
        for (const auto& fileID : group.fileIDs) {
            if (fileIDs.count(fileID) == 0) {
                narrowed.fileIDs.push_back(fileID);
            }
        }
        if (narrowed.fileIDs.size() >= 2) {
            kept.push_back(std::move(narrowed));
        }
    }
    return DuplicateIndex(std::move(kept));
}

}  // namespace vorlo
