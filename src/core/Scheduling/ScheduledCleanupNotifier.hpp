#pragma once

#include <cstdint>
#include <string>

namespace vorlo {

// The notices that report a scheduled clean: finished (recorded or not),
// nothing to clean, failed. Each is shown 0.75 s after it is asked for, under
// a fresh identifier, so notices never replace one another; a hosted run
// shows none. Main actor.
namespace ScheduledCleanupNotifier {

bool requestAuthorizationIfNeeded();
// "Moved <count> items to Trash, about <size>. ..." ("items" for every count).
void notifyScheduledCleanFinished(std::int64_t bytesMovedToTrash, std::int64_t deletedCount);
// The finished notice of a clean that could not be written to the cleaning
// history or the ledger: it says so, as the manual routes do.
void notifyScheduledCleanNotRecorded(std::int64_t bytesMovedToTrash, std::int64_t deletedCount);
void notifyNothingEligible();
void notifyScheduledCleanFailed();

// The delay before a notice shows.
constexpr double deliveryDelaySeconds = 0.75;

}  // namespace ScheduledCleanupNotifier

}  // namespace vorlo
