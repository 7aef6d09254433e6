/*
 * Holds the user's choice of the copy to keep in each duplicate set and derives the sheet's totals
 * and texts from it. The constructor seeds the choices with the suggested keepers, keep replaces
 * one, and the figures are worked out afresh on each call, so they follow the latest tap.
 */
#include "core/Screens/LargeFiles/DuplicateCleanupSheet.hpp"

#include "core/Screens/LargeFiles/LargeFileDeletionConfirmSheet.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

DuplicateCleanupSheet::DuplicateCleanupSheet(DuplicateCleanupRequest request)
    : request_(std::move(request)) {
    for (const auto& set : request_.sets) {
        keeperByGroup_[set.id] = set.suggestedKeeperID;
    }
}

std::string DuplicateCleanupSheet::keeperID(const DuplicateCopySet& set) const {
    // A set that is not in the map falls back to its own suggestion.
    auto found = keeperByGroup_.find(set.id);
    return found != keeperByGroup_.end() ? found->second : set.suggestedKeeperID;
}

bool DuplicateCleanupSheet::isKeeper(const DuplicateCopySet& set, const LargeFile& copy) const {
    return copy.id == keeperID(set);
}

// The ids are stored unchecked. The copy must belong to the set, or no copy of that set counts as
// its keeper.
void DuplicateCleanupSheet::keep(const std::string& setID, const std::string& copyID) {
    keeperByGroup_[setID] = copyID;
}

std::int64_t DuplicateCleanupSheet::deleteCount() const {
    std::int64_t count = 0;
    for (const auto& set : request_.sets) {
        // The size is made signed before the subtraction, so an empty set gives -1, raised to 0,
        // and not a huge unsigned number. Sets of 3, 1 and 0 copies add 2, 0 and 0.
        count += std::max<std::int64_t>(static_cast<std::int64_t>(set.copies.size()) - 1, 0);
    }
    return count;
}

std::int64_t DuplicateCleanupSheet::reclaimedBytes() const {
    std::int64_t bytes = 0;
    for (const auto& set : request_.sets) {
        for (const auto& copy : set.copies) {
            // Goes by the chosen id, whereas deleteCount takes one off per set; the two agree
            // while the keeper is among the set's copies.
            if (!isKeeper(set, copy)) {
                bytes += copy.sizeBytes;
            }
        }
    }
    return bytes;
}

std::optional<std::string> DuplicateCleanupSheet::iCloudWarning() const {
    int synced = 0;
    int total = 0;
    for (const auto& set : request_.sets) {
        for (const auto& copy : set.copies) {
            // Kept copies stay out of both counts, so the warning speaks of the files that would
            // go.
            if (!isKeeper(set, copy)) {
                ++total;
                synced += copy.syncsWithICloud ? 1 : 0;
            }
        }
    }
    return LargeFile::iCloudDeletionWarning(synced, total);
}

std::string DuplicateCleanupSheet::summary() const {
    return Bundle::localizedFormat(
        "Keeping %lld, moving %@ to Trash",
        {std::to_string(request_.sets.size()), formatBytes(reclaimedBytes())});
}

std::string DuplicateCleanupSheet::confirmTitle() const {
    return Bundle::localizedFormat("Move %lld to Trash", {std::to_string(deleteCount())});
}

std::string DuplicateCleanupSheet::setTitle(const DuplicateCopySet& set) {
    return set.copies.empty() ? Bundle::localizedString("Duplicate set")
                              : set.copies.front().displayName();
}

std::string DuplicateCleanupSheet::copyLabel(const LargeFile& copy) {
    return Bundle::localizedFormat(
        "%@ in %@", {copy.displayName(), LargeFileDeletionConfirmSheet::folderOf(copy)});
}

std::string DuplicateCleanupSheet::setSize(const DuplicateCopySet& set) {
    // The first copy stands for the whole set, as the copies are identical; an empty set shows a
    // size of 0.
    const auto bytes = set.copies.empty() ? 0 : set.copies.front().sizeBytes;
    return Bundle::localizedFormat("%@ each", {formatBytes(bytes)});
}

}  // namespace vorlo
