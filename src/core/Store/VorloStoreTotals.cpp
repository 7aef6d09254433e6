#include "core/Store/VorloStore.hpp"
#include "platform/UserDefaults/UserDefaults.hpp"

namespace vorlo {

namespace {

bool isKnown(const SafetyInfo& safety) {
    return safety.level != SafetyLevel::unknown;
}

}  // namespace

VorloStore::CategoryTotals VorloStore::appCachesTotals() const {
    CategoryTotals totals;
    for (const auto& item : cacheItems_) {
        if (isKnown(item.safetyInfo)) {
            ++totals.count;
            totals.bytes += item.sizeBytes();
        }
    }
    return totals;
}

VorloStore::CategoryTotals VorloStore::devToolsTotals() const {
    CategoryTotals totals;
    for (const auto& tool : devTools_) {
        if (tool.isDetected && isKnown(tool.safetyInfo)) {
            ++totals.count;
            totals.bytes += tool.sizeBytes;
        }
    }
    for (const auto& device : simulatorDevices_) {
        if (isKnown(device.safetyInfo)) {
            ++totals.count;
            totals.bytes += device.sizeOnDisk.value_or(0);
        }
    }
    for (const auto& runtime : simulatorRuntimes_) {
        if (isKnown(runtime.safetyInfo)) {
            ++totals.count;
            totals.bytes += runtime.sizeBytes;
        }
    }
    for (const auto& group : projectGroups_) {
        for (const auto& artifact : group.artifacts) {
            if (isKnown(artifact.safetyInfo)) {
                ++totals.count;
                totals.bytes += artifact.sizeBytes;
            }
        }
    }
    return totals;
}

VorloStore::CategoryTotals VorloStore::totals(OverviewCategory category) const {
    switch (category) {
        case OverviewCategory::appCaches:
            return appCachesTotals();
        case OverviewCategory::devTools:
            return devToolsTotals();
        case OverviewCategory::largeFiles:
            return largeFilesTotals();
        case OverviewCategory::apps:
            return appsTotals();
        case OverviewCategory::leftovers:
            return leftoversTotals();
    }
    return {};
}

bool VorloStore::hasFinishedLists(OverviewCategory category) const {
    switch (category) {
        case OverviewCategory::appCaches:
            return lastScanSavable_.count(LastScanSection::appCaches) != 0;
        case OverviewCategory::devTools:
            for (auto section : {LastScanSection::devTools, LastScanSection::simulators,
                                 LastScanSection::runtimes, LastScanSection::projects}) {
                if (lastScanSavable_.count(section) == 0) {
                    return false;
                }
            }
            return true;
        default:
            return true;
    }
}

bool VorloStore::isSettled(OverviewCategory category) const {
    switch (category) {
        case OverviewCategory::appCaches:
            return hasSessionCacheScan_ && !isScanningAll_ && !isScanningGeneral_;
        case OverviewCategory::devTools:
            return hasSessionCacheScan_ && !isScanningAll_ && !isScanningDeveloper_ &&
                   !isScanningProjects_;
        case OverviewCategory::largeFiles:
            return hasCompletedLargeFileScan_ && !isScanningLargeFiles_;
        default:
            // The app and leftover scans settle in their own subsystems.
            return false;
    }
}

std::optional<std::int64_t> VorloStore::safeCleanupBytes(OverviewCategory category) {
    switch (category) {
        case OverviewCategory::appCaches:
            return safeCleanupSummary().appCacheBytes;
        case OverviewCategory::devTools: {
            const auto& summary = safeCleanupSummary();
            return summary.devToolBytes + summary.projectArtifactBytes;
        }
        default:
            return std::nullopt;
    }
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
        if (category == OverviewCategory::largeFiles) {
            record.largeFileFilter = largeFileFilter;
            record.largeFileCategories = ScanRecord::largeFileCategoryTotals(largeFiles_);
        }
        saveScanRecord(record, category);
    }
}

void VorloStore::saveScanRecord(const ScanRecord& record, OverviewCategory category) {
    auto existing = scanRecords_.find(category);
    if (existing != scanRecords_.end() && existing->second == record) {
        return;
    }
    scanRecords_[category] = record;
    didChange();
    scanRecordStore_.save(record, category);
}

void VorloStore::categoryInputsDidChange() {
    ++categoryInputsRevision_;
    if (scanRecordRefreshTask_) {
        return;
    }
    scanRecordRefreshTask_ = tasks_.spawn(refreshScanRecordsLater());
}

MainTask<void> VorloStore::refreshScanRecordsLater() {
    co_await sleepFor(std::chrono::milliseconds(500));
    scanRecordRefreshTask_ = {};
    for (auto category : allOverviewCategories()) {
        if (!isSettled(category) || !hasFinishedLists(category)) {
            continue;
        }
        auto existing = scanRecords_.find(category);
        if (existing == scanRecords_.end()) {
            continue;
        }
        auto figures = totals(category);
        auto safeBytes = safeCleanupBytes(category);
        auto categoriesTotals = existing->second.largeFileCategories;
        if (category == OverviewCategory::largeFiles) {
            categoriesTotals = ScanRecord::largeFileCategoryTotals(largeFiles_);
        }
        const auto& record = existing->second;
        if (record.bytes == figures.bytes && record.count == figures.count &&
            record.safeBytes == safeBytes && record.largeFileCategories == categoriesTotals) {
            continue;
        }
        auto updated = record;
        updated.bytes = figures.bytes;
        updated.count = figures.count;
        updated.safeBytes = safeBytes;
        updated.largeFileCategories = categoriesTotals;
        saveScanRecord(updated, category);
    }
}

}  // namespace vorlo
