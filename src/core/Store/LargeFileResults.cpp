/*
 * Sums the large-file rows and decides whether a scan or a saved record still fits the size and
 * age filter in force.
 */
#include "core/Store/LargeFileResults.hpp"

#include <algorithm>

#include "core/Store/VorloStore.hpp"

namespace vorlo {

LargeFileResults::LargeFileResults(const VorloStore& store, UserDefaults& defaults)
    : CategoryResults(store, OverviewCategory::largeFiles), defaults_(defaults) {}

CategoryTotals LargeFileResults::totals() const {
    CategoryTotals totals;
    for (const auto& file : rows) {
        totals.count += 1;
        totals.bytes += file.sizeBytes;
    }
    return totals;
}

bool LargeFileResults::isSettled() const {
    return hasCompletedScan && !isScanningLargeFiles;
}

bool LargeFileResults::isScanning() const {
    return store_.scanQueue().active == ScanStep::largeFiles || isScanningLargeFiles;
}

bool LargeFileResults::hasSessionResults() const {
    // completedFilter is an optional, so the comparison is false while none is stored. The current
    // filter is read again on each call, so a changed setting counts at once.
    return hasCompletedScan && completedFilter == LargeFileFilterSnapshot::current(defaults_);
}

bool LargeFileResults::recordApplies(const ScanRecord& record) const {
    // A record without a filter applies under any setting.
    if (!record.largeFileFilter) {
        return true;
    }
    // The callable may be unset, so it is tested before the call; without it, a record that has a
    // filter does not apply.
    return store_.currentLargeFileFilter &&
           *record.largeFileFilter == store_.currentLargeFileFilter();
}

void LargeFileResults::describe(ScanRecord& record) const {
    record.largeFileCategories = ScanRecord::largeFileCategoryTotals(rows);
}

std::vector<OverviewSizedItem> LargeFileResults::sizedItems() const {
    std::vector<OverviewSizedItem> items;
    items.reserve(rows.size());
    for (const auto& file : rows) {
        items.emplace_back(file.path, std::max<std::int64_t>(file.sizeBytes, 0));
    }
    return onThisDisk(std::move(items));
}

}  // namespace vorlo
