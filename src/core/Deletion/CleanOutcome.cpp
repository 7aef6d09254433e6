/*
 * Reduces a run to one outcome from its removed count and its failure rows.
 */
#include "core/Deletion/CleanOutcome.hpp"

#include <algorithm>

namespace vorlo::CleanOutcomes {

CleanOutcome resolve(std::int64_t removedCount, const std::vector<CleanFailureItem>& failedItems) {
    if (failedItems.empty()) {
        return removedCount > 0 ? CleanOutcome::allCleared : CleanOutcome::nothingToClean;
    }
    if (removedCount > 0) {
        return CleanOutcome::partlyCleared;
    }
    // At least one row exists here, so all_of never answers for an empty list. Two safety skips
    // give allSkipped; one skip and one other failure give nothingCleared.
    const bool allSkipped =
        std::all_of(failedItems.begin(), failedItems.end(), [](const CleanFailureItem& item) {
            return item.reason == CleanFailureReason::safetySkipped;
        });
    return allSkipped ? CleanOutcome::allSkipped : CleanOutcome::nothingCleared;
}

}  // namespace vorlo::CleanOutcomes
