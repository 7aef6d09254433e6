#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Deletion/CleanFailureItem.hpp"
#include "core/Deletion/DeletedItem.hpp"
#include "core/Deletion/FailedDeletionItem.hpp"
#include "core/Deletion/KeptRuntimeDownload.hpp"
#include "core/Deletion/SkippedDeletionItem.hpp"
#include "core/Deletion/VolumeCapacity.hpp"
#include "platform/UUID/UUID.hpp"

namespace vorlo {

// The outcome of one removal run: every item ends as deleted, failed (with a
// reason) or skipped (with a sentence and a visibility flag). Lists keep the
// order in which the engine appended their entries.
struct DeletionReport {
    // Growth of free space below this is not reported as reclaimed (64 MiB).
    static constexpr std::int64_t reportableReclaimFloor = 67'108'864;

    UUID id = UUID::random();
    std::int64_t bytesMovedToTrash = 0;
    std::int64_t bytesRemovedDirectly = 0;
    std::vector<DeletedItem> deletedItems;
    std::vector<FailedDeletionItem> failedItems;
    std::vector<SkippedDeletionItem> skippedItems;
    std::optional<VolumeCapacity> capacityBefore;
    std::optional<VolumeCapacity> capacityAfter;
    std::chrono::system_clock::time_point timestamp = std::chrono::system_clock::now();
    // Items the privileged helper moved but could not fully hand over to the
    // user's ownership in the Trash.
    std::vector<std::string> ownershipWarningPaths;
    std::vector<KeptRuntimeDownload> keptRuntimeDownloads;
    // Why the cleaning's record (history entry or ledger session) could not be
    // written; nothing when it was recorded or there was nothing to record.
    std::optional<std::string> recordingFailure;

    // Deleted items that went to the Trash.
    std::int64_t movedToTrashCount() const;
    // Nothing deleted and something failed.
    bool movedNothingAndFailed() const;
    // after.available - before.available (may be negative); nothing without
    // both capacities.
    std::optional<std::int64_t> bytesReclaimedOnVolume() const;
    // The reclaimed bytes when they reach 64 MiB; what the history and the
    // ledger store.
    std::optional<std::int64_t> reportableBytesReclaimedOnVolume() const;
    // The failures, then the skips the user is told about, as failure rows.
    std::vector<CleanFailureItem> userVisibleFailures() const;
    // The report with `extra` appended as new failures (fresh identities) under
    // a fresh report identity; unchanged (same identity) when `extra` is empty.
    DeletionReport addingFailures(const std::vector<CleanFailureItem>& extra) const;
};

}  // namespace vorlo
