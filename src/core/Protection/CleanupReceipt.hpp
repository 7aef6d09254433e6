#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/Deletion/DeletionReport.hpp"
#include "platform/UUID/UUID.hpp"

namespace vorlo {

// The outcome of one cleaning as the receipt sheet shows it.
struct CleanupReceipt {
    UUID id = UUID::random();
    std::int64_t movedCount = 0;
    // Nothing when the bytes moved are not known.
    std::optional<std::int64_t> movedBytes;
    std::int64_t removedBytes = 0;
    std::int64_t failedCount = 0;
    std::int64_t skippedCount = 0;
    // Why the clean could not be recorded.
    std::optional<std::string> recordingFailure;

    // Nothing when the report lists no deleted item.
    static std::optional<CleanupReceipt> make(const DeletionReport& report);
};

}  // namespace vorlo
