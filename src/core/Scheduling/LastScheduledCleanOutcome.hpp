#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace vorlo {

// What the last successful scheduled clean did, kept in the defaults as a
// compact JSON object: "date" (seconds since 2001-01-01 UTC, fraction kept),
// "bytesMovedToTrash" and "deletedCount". Older records named the bytes
// "freedBytes"; they still read. A clean that could not be written to the
// cleaning history or the ledger keeps why under "recordingFailure".
struct LastScheduledCleanOutcome {
    std::chrono::system_clock::time_point date;
    std::int64_t bytesMovedToTrash = 0;
    std::int64_t deletedCount = 0;
    // Why the clean is missing from the records; nothing when it was recorded.
    std::optional<std::string> recordingFailure;

    std::string encoded() const;
    // Nothing when the text is not such an object.
    static std::optional<LastScheduledCleanOutcome> decoded(const std::string& json);

    friend bool operator==(const LastScheduledCleanOutcome&,
                           const LastScheduledCleanOutcome&) = default;
};

}  // namespace vorlo
