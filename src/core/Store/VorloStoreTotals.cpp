/*
 * Turns the current results into one stored record per category and keeps those records up to
 * date. A finished scan stamps its categories with a date, while later changes to the inputs
 * schedule a delayed refresh that recalculates the figures only. Both ways end in saveScanRecord.
 */
#include "core/Store/VorloStore.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {

bool VorloStore::hasFinishedLists(OverviewCategory category) const {
    return results(category).hasFinishedLists();
}

bool VorloStore::isSettled(OverviewCategory category) const {
    return results(category).isSettled();
}

std::optional<std::int64_t> VorloStore::safeCleanupBytes(OverviewCategory category) {
    return results(category).safeCleanupBytes(safeCleanupSummary());
}

void VorloStore::persistLastScanSafeRecoverableBytes() {
    auto bytes = safeCleanupSummary().totalBytes();
    assign(lastScanSafeRecoverableBytes_, std::optional<std::int64_t>(bytes));
    defaults_.setInteger("lastScanSafeRecoverableBytes", bytes);
}

void VorloStore::stampScanRecords(const std::vector<OverviewCategory>& categories,
                                  std::chrono::system_clock::time_point date,
                                  std::optional<LargeFileFilterSnapshot> largeFileFilter) {
    for (auto category : categories) {
        auto figures = totals(category);
        ScanRecord record;
        record.completedAt = date;
        record.bytes = figures.bytes;
        record.count = figures.count;
        record.safeBytes = safeCleanupBytes(category);
        record.largeFileFilter = largeFileFilter;
        results(category).describe(record);
        saveScanRecord(record, category);
    }
}

void VorloStore::saveScanRecord(const ScanRecord& record, OverviewCategory category) {
    auto existing = scanRecords_.find(category);
    // An equal record causes neither a change notice nor a write.
    if (existing != scanRecords_.end() && existing->second == record) {
        return;
    }
    scanRecords_[category] = record;
    didChange();
    scanRecordStore_.save(record, category);
}

void VorloStore::categoryInputsDidChange() {
    ++categoryInputsRevision_;
    // The revision rises with each call, but changes that arrive while a refresh is pending share
    // that refresh.
    if (scanRecordRefreshTask_) {
        return;
    }
    scanRecordRefreshTask_ = tasks_.spawn(refreshScanRecordsLater());
}

MainTask<void> VorloStore::refreshScanRecordsLater() {
    co_await sleepFor(std::chrono::milliseconds(500));
    // Cleared before the figures are worked out, so a change from here on can schedule a refresh
    // of its own.
    scanRecordRefreshTask_ = {};
    for (auto category : allOverviewCategories()) {
        if (!isSettled(category) || !hasFinishedLists(category)) {
            continue;
        }
        auto existing = scanRecords_.find(category);
        // A category without a record is skipped, because a refresh has no completion date to give
        // it.
        if (existing == scanRecords_.end()) {
            continue;
        }
        auto figures = totals(category);
        // Starting from a copy carries over the completion date and the large-file filter.
        auto updated = existing->second;
        updated.bytes = figures.bytes;
        updated.count = figures.count;
        updated.safeBytes = safeCleanupBytes(category);
        results(category).describe(updated);
        if (updated != existing->second) {
            saveScanRecord(updated, category);
        }
    }
}

}  // namespace vorlo
