#pragma once

#include <cstdint>
#include <optional>

#include "core/Deletion/DeletionReport.hpp"
#include "platform/UUID/UUID.hpp"

namespace vorlo {

// The outcome of one cleaning as the receipt sheet shows it.
struct CleanupReceipt {
    UUID id = UUID::random();
    std::int64_t movedCount = 0;
    std::int64_t movedBytes = 0;
    std::int64_t removedBytes = 0;
    std::int64_t failedCount = 0;
    std::int64_t skippedCount = 0;

    // Nothing when the report lists no deleted item.
    static std::optional<CleanupReceipt> make(const DeletionReport& report);
};

}  // namespace vorlo
