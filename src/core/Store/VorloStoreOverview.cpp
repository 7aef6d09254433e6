#include "core/Store/VorloStore.hpp"

namespace vorlo {

OverviewCategoryPhase VorloStore::overviewPhase(OverviewCategory category) const {
    bool accessBound = category == OverviewCategory::largeFiles ||
                       category == OverviewCategory::apps ||
                       category == OverviewCategory::leftovers;
    if (accessBound && !hasFullDiskAccess_) {
        return OverviewCategoryPhase::needsAccess;
    }
    if (isScanning(category)) {
        return OverviewCategoryPhase::scanning;
    }
    if (isWaitingToScan(category)) {
        return OverviewCategoryPhase::waiting;
    }
    if (hasResults(category)) {
        return OverviewCategoryPhase::ready;
    }
    return OverviewCategoryPhase::notScanned;
}

bool VorloStore::isScanning(OverviewCategory category) const {
    switch (category) {
        case OverviewCategory::appCaches:
            return cacheScanStage_ == CacheScanStage::appCaches || isScanningGeneral_ ||
                   isEnrichingGeneral_;
        case OverviewCategory::devTools:
            return cacheScanStage_ == CacheScanStage::devTools || isScanningDeveloper_ ||
                   isScanningProjects_ || isEnrichingDeveloper_;
        case OverviewCategory::largeFiles:
            return scanQueue_.active == ScanStep::largeFiles || isScanningLargeFiles_;
        case OverviewCategory::apps:
            return scanQueue_.active == ScanStep::apps;
        case OverviewCategory::leftovers:
            return scanQueue_.active == ScanStep::leftovers;
    }
    return false;
}

bool VorloStore::isWaitingToScan(OverviewCategory category) const {
    if (scanQueue_.isQueued(step(category))) {
        return true;
    }
    return category == OverviewCategory::devTools && cacheScanStage_ == CacheScanStage::appCaches;
}

bool VorloStore::hasResults(OverviewCategory category) const {
    switch (category) {
        case OverviewCategory::appCaches:
            return hasSessionCacheScan_ || hasSessionGeneralScan_ || !cacheItems_.empty();
        case OverviewCategory::devTools:
            return hasSessionCacheScan_ || !devTools_.empty() || !projectGroups_.empty();
        default:
            return hasSessionResults(step(category));
    }
}

std::optional<ScanRecord> VorloStore::applicableRecord(OverviewCategory category) const {
    auto found = scanRecords_.find(category);
    if (found == scanRecords_.end()) {
        return std::nullopt;
    }
    if (category == OverviewCategory::largeFiles && found->second.largeFileFilter) {
        // A record made with another size or age filter does not stand in.
        if (!currentLargeFileFilter || *found->second.largeFileFilter != currentLargeFileFilter()) {
            return std::nullopt;
        }
    }
    return found->second;
}

bool VorloStore::isShowingRecordedFigure(OverviewCategory category) const {
    if (!applicableRecord(category)) {
        return false;
    }
    auto phase = overviewPhase(category);
    return phase == OverviewCategoryPhase::scanning || phase == OverviewCategoryPhase::waiting ||
           phase == OverviewCategoryPhase::notScanned;
}

bool VorloStore::overviewShowsRecordedFigures() const {
    for (auto category : allOverviewCategories()) {
        if (isShowingRecordedFigure(category)) {
            return true;
        }
    }
    return false;
}

}  // namespace vorlo
