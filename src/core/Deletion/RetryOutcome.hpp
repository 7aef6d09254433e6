#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Deletion/CleanFailureReason.hpp"
#include "core/Deletion/FailedDeletionItem.hpp"
#include "core/Deletion/KeptRuntimeDownload.hpp"

namespace vorlo {

// The result of retrying one failure row:
//  - cleared: something was removed; `bytes` is the retry's Trash plus direct
//    bytes, `movedToTrash` whether every removed item went to the Trash, and
//    what the retry's report still lists;
//  - stillFailed: nothing removed; the reason to show, and the system's words
//    for the error when one was met;
//  - alreadyGone: nothing is left to remove.
struct RetryOutcome {
    enum class Kind { cleared, stillFailed, alreadyGone };
    Kind kind = Kind::alreadyGone;
    std::int64_t bytes = 0;
    bool movedToTrash = false;
    std::vector<FailedDeletionItem> remainingFailures;
    std::vector<KeptRuntimeDownload> keptRuntimeDownloads;
    CleanFailureReason reason = CleanFailureReason::unknown;
    std::string cause;

    static RetryOutcome cleared(std::int64_t bytes, bool movedToTrash,
                                std::vector<FailedDeletionItem> remainingFailures,
                                std::vector<KeptRuntimeDownload> keptRuntimeDownloads) {
        RetryOutcome outcome;
        outcome.kind = Kind::cleared;
        outcome.bytes = bytes;
        outcome.movedToTrash = movedToTrash;
        outcome.remainingFailures = std::move(remainingFailures);
        outcome.keptRuntimeDownloads = std::move(keptRuntimeDownloads);
        return outcome;
    }
    static RetryOutcome stillFailed(CleanFailureReason reason, std::string cause = {}) {
        RetryOutcome outcome;
        outcome.kind = Kind::stillFailed;
        outcome.reason = reason;
        outcome.cause = std::move(cause);
        return outcome;
    }
    static RetryOutcome alreadyGone() { return {}; }
};

}  // namespace vorlo
