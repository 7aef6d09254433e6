/*
 * Splits a disk's space by fitting the figures into each other in a fixed order: free within the
 * total, reserved within the rest, then the categories in two passes. The queries read the
 * resulting map.
 */
#include "core/Store/OverviewBreakdown.hpp"

#include <algorithm>
#include <cmath>

#include "core/StorageOverview/ClaimedPaths.hpp"

namespace vorlo {

OverviewBreakdown::OverviewBreakdown(
    std::int64_t total, std::int64_t free,
    const std::map<OverviewCategory, OverviewCategorySource>& sources, std::int64_t reserved) {
    // Each clamp relies on the line before, which keeps `usedBytes` from going negative. A total
    // of 100 with 30 free and 10 reserved leaves 60 used.
    totalBytes = std::max<std::int64_t>(total, 0);
    freeBytes = std::clamp<std::int64_t>(free, 0, totalBytes);
    reservedBytes = std::clamp<std::int64_t>(reserved, 0, totalBytes - freeBytes);
    usedBytes = totalBytes - freeBytes - reservedBytes;

    ClaimedPaths claimed;
    for (OverviewCategory category : allOverviewCategories()) {
        auto found = sources.find(category);
        if (found == sources.end()) {
            continue;
        }
        if (const auto* live = std::get_if<OverviewCategorySource::Live>(&found->second.value)) {
            std::int64_t counted = 0;
            for (const auto& item : live->items) {
                // `claimed` is shared by all live categories, so their order decides which one
                // gets a path that several list.
                counted += claimed.claim(item);
            }
            categoryBytes[category] = counted;
        }
    }
    // Must follow the live pass, as the sum then holds live figures only. With 60 used and 50
    // live, 10 remain, and recorded figures of 8 and 5 are entered as 8 and 2.
    std::int64_t remaining = std::max<std::int64_t>(usedBytes - sortedBytes(), 0);
    for (OverviewCategory category : allOverviewCategories()) {
        auto found = sources.find(category);
        if (found == sources.end()) {
            continue;
        }
        if (const auto* recorded =
                std::get_if<OverviewCategorySource::Recorded>(&found->second.value)) {
            const std::int64_t value =
                std::min(std::max<std::int64_t>(recorded->bytes, 0), remaining);
            categoryBytes[category] = value;
            remaining -= value;
        }
    }
}

std::int64_t OverviewBreakdown::sortedBytes() const {
    std::int64_t sum = 0;
    for (const auto& [category, bytes] : categoryBytes) {
        sum += bytes;
    }
    return sum;
}

std::int64_t OverviewBreakdown::everythingElseBytes() const {
    // Stays at 0 when the live figures exceed the used space.
    return std::max<std::int64_t>(usedBytes - sortedBytes(), 0);
}

std::int64_t OverviewBreakdown::bytes(OverviewCategory category) const {
    auto found = categoryBytes.find(category);
    return found == categoryBytes.end() ? 0 : found->second;
}

double OverviewBreakdown::share(std::int64_t bytes) const {
    if (totalBytes <= 0) {
        return 0;
    }
    const double value = static_cast<double>(bytes) / static_cast<double>(totalBytes);
    if (std::isnan(value)) {
        return 0;
    }
    return std::clamp(value, 0.0, 1.0);
}

}  // namespace vorlo
