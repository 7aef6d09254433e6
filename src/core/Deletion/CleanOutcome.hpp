#pragma once

#include <cstdint>
#include <vector>

#include "core/Deletion/CleanFailureItem.hpp"

namespace vorlo {

// The five outcomes of a finished removal run.
enum class CleanOutcome { allCleared, partlyCleared, nothingCleared, allSkipped, nothingToClean };

namespace CleanOutcomes {

// `removedCount` counts the items moved to the Trash plus those removed
// permanently.
CleanOutcome resolve(std::int64_t removedCount, const std::vector<CleanFailureItem>& failedItems);

}  // namespace CleanOutcomes

// True for the outcomes in which something was removed.
inline bool showsFigure(CleanOutcome outcome) {
    return outcome == CleanOutcome::allCleared || outcome == CleanOutcome::partlyCleared;
}

}  // namespace vorlo
