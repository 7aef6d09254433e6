#include "core/Store/VorloStore.hpp"

namespace vorlo {

OverviewCategoryPhase VorloStore::overviewPhase(OverviewCategory category) const {
    if (needsFullDiskAccess(step(category)) && !hasFullDiskAccess_) {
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
    return results(category).isScanning();
}

bool VorloStore::isWaitingToScan(OverviewCategory category) const {
    return results(category).isWaitingToScan();
}

bool VorloStore::hasResults(OverviewCategory category) const {
    return results(category).hasResults();
}

std::optional<ScanRecord> VorloStore::applicableRecord(OverviewCategory category) const {
    auto found = scanRecords_.find(category);
    if (found == scanRecords_.end()) {
        return std::nullopt;
    }
    if (!results(category).recordApplies(found->second)) {
        return std::nullopt;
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
