/*
 * Derives the category's totals, scan state and sized items from the rows and flags on each call,
 * so nothing here is cached.
 */
#include "core/Store/LeftoverResults.hpp"

#include <algorithm>

#include "core/Store/VorloStore.hpp"

namespace vorlo {

LeftoverResults::LeftoverResults(const VorloStore& store)
    : CategoryResults(store, OverviewCategory::leftovers) {}

CategoryTotals LeftoverResults::totals() const {
    CategoryTotals totals;
    for (const auto& row : rows) {
        totals.count += 1;
        totals.bytes += row.sizeBytes;
    }
    return totals;
}

bool LeftoverResults::isSettled() const {
    return hasCompletedOrphanScan && !isScanningOrphans;
}

bool LeftoverResults::isScanning() const {
    // The queue's active step counts as scanning even while the orphan flag is down.
    return store_.scanQueue().active == ScanStep::leftovers || isScanningOrphans;
}

bool LeftoverResults::hasSessionResults() const {
    // Stays true during a rescan, unlike `isSettled`, which also needs the scan to have ended.
    return hasCompletedOrphanScan;
}

std::vector<OverviewSizedItem> LeftoverResults::sizedItems() const {
    std::vector<OverviewSizedItem> items;
    items.reserve(rows.size());
    for (const auto& row : rows) {
        // A negative size becomes 0.
        items.emplace_back(row.path, std::max<std::int64_t>(row.sizeBytes, 0));
    }
    return items;
}

}  // namespace vorlo
