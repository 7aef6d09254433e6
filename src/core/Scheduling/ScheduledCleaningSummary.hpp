#pragma once

#include <cstdint>
#include <vector>

#include "core/Deletion/CleanFailureItem.hpp"

namespace vorlo {

// The outcome of one safe cleanup run (manual, interactive or scheduled).
struct ScheduledCleaningSummary {
    // Items the deleter reported as deleted.
    std::int64_t deletedCount = 0;
    std::int64_t bytesMovedToTrash = 0;
    // From the start of deleting to its end.
    double elapsedSeconds = 0;
    // Deleted items that went to the Trash.
    std::int64_t movedToTrashCount = 0;
    // The report's failures and the skips the user is told about.
    std::vector<CleanFailureItem> failedItems;
    // The run did not start because another clean was running.
    bool skippedForAnotherClean = false;
    // The run failed as a whole: the deleter gave up, or nothing was removed
    // and something failed.
    bool failed = false;

    std::int64_t failedCount() const { return static_cast<std::int64_t>(failedItems.size()); }
    // Nothing was removed while something could not be: a failed run, whatever
    // the reason each item gave.
    bool removedNothingButFailed() const { return deletedCount == 0 && !failedItems.empty(); }

    friend bool operator==(const ScheduledCleaningSummary&,
                           const ScheduledCleaningSummary&) = default;
};

}  // namespace vorlo
