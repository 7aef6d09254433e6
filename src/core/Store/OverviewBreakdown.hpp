#pragma once

#include <cstdint>
#include <map>

#include "core/Store/OverviewCategorySource.hpp"
#include "core/Store/ScanStep.hpp"

namespace vorlo {

// How the used space of one disk splits into the cleanable categories and
// everything else, every byte counted once. Live results claim space first,
// in category order; recorded figures fill only what live results left.
struct OverviewBreakdown {
    OverviewBreakdown() = default;
    // `reservedBytes`: free blocks this user may not write, used by nobody.
    OverviewBreakdown(std::int64_t totalBytes, std::int64_t freeBytes,
                      const std::map<OverviewCategory, OverviewCategorySource>& sources,
                      std::int64_t reservedBytes = 0);

    std::int64_t totalBytes = 0;
    std::int64_t usedBytes = 0;
    std::int64_t freeBytes = 0;
    // Free blocks the file system keeps back from this user: part of the
    // whole, though neither used nor free.
    std::int64_t reservedBytes = 0;
    // Only categories with a live or recorded source have an entry.
    std::map<OverviewCategory, std::int64_t> categoryBytes;

    std::int64_t sortedBytes() const;
    std::int64_t everythingElseBytes() const;
    std::int64_t bytes(OverviewCategory category) const;
    // The share of the disk, 0 to 1.
    double share(std::int64_t bytes) const;

    friend bool operator==(const OverviewBreakdown&, const OverviewBreakdown&) = default;
};

}  // namespace vorlo
