/*
 * Derives counts, freed space and failure rows from the lists and capacities a removal run
 * recorded. The methods are const, so adding failures yields a second report and leaves the first
 * as it was.
 */
#include "core/Deletion/DeletionReport.hpp"

#include <algorithm>

namespace vorlo {

std::int64_t DeletionReport::movedToTrashCount() const {
    return std::count_if(deletedItems.begin(), deletedItems.end(),
                         [](const DeletedItem& item) { return item.movedToTrash; });
}

bool DeletionReport::movedNothingAndFailed() const {
    return deletedItems.empty() && !failedItems.empty();
}

std::optional<std::int64_t> DeletionReport::bytesReclaimedOnVolume() const {
    if (!capacityBefore || !capacityAfter) {
        return std::nullopt;
    }
    // 100 bytes free before and 160 after give 60. Other writers on the volume can make it
    // negative.
    return capacityAfter->availableBytes - capacityBefore->availableBytes;
}

std::optional<std::int64_t> DeletionReport::reportableBytesReclaimedOnVolume() const {
    std::optional<std::int64_t> reclaimed = bytesReclaimedOnVolume();
    // Exactly the floor still counts; a smaller, zero or negative change is reported as nothing.
    if (reclaimed && *reclaimed >= reportableReclaimFloor) {
        return reclaimed;
    }
    return std::nullopt;
}

std::vector<CleanFailureItem> DeletionReport::userVisibleFailures() const {
    std::vector<CleanFailureItem> rows;
    rows.reserve(failedItems.size() + skippedItems.size());
    for (const FailedDeletionItem& failed : failedItems) {
        rows.emplace_back(failed);
    }
    for (const SkippedDeletionItem& skipped : skippedItems) {
        if (skipped.isUserVisible) {
            rows.emplace_back(skipped);
        }
    }
    return rows;
}

DeletionReport DeletionReport::addingFailures(const std::vector<CleanFailureItem>& extra) const {
    if (extra.empty()) {
        return *this;
    }
    DeletionReport copy = *this;
    // The contents differ from this report's, so the copy must not share its identity.
    copy.id = UUID::random();
    for (const CleanFailureItem& item : extra) {
        copy.failedItems.emplace_back(item.path, item.displayName, item.reason, item.sizeBytes,
                                      item.route);
    }
    return copy;
}

}  // namespace vorlo
