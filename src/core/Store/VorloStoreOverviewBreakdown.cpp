#include "core/Store/VorloStore.hpp"

namespace vorlo {

std::vector<OverviewSizedItem> VorloStore::overviewSizedItems(OverviewCategory category) const {
    return results(category).sizedItems();
}

const OverviewBreakdown& VorloStore::overviewBreakdown(std::int64_t totalBytes,
                                                       std::int64_t freeBytes,
                                                       std::int64_t reservedBytes) {
    OverviewBreakdownKey key;
    key.inputsRevision = categoryInputsRevision_;
    key.totalBytes = totalBytes;
    key.freeBytes = freeBytes;
    key.reservedBytes = reservedBytes;
    for (OverviewCategory category : allOverviewCategories()) {
        key.phases.push_back(overviewPhase(category));
        const std::optional<ScanRecord> record = applicableRecord(category);
        key.recordBytes.push_back(record ? std::optional(record->bytes) : std::nullopt);
    }
    if (cachedOverviewBreakdown_ && cachedOverviewBreakdown_->first == key) {
        return cachedOverviewBreakdown_->second;
    }
    std::map<OverviewCategory, OverviewCategorySource> sources;
    const auto& categories = allOverviewCategories();
    for (std::size_t i = 0; i < categories.size(); ++i) {
        const OverviewCategory category = categories[i];
        const std::optional<std::int64_t>& recorded = key.recordBytes[i];
        OverviewCategorySource source = OverviewCategorySource::none();
        switch (key.phases[i]) {
            case OverviewCategoryPhase::ready:
                source = OverviewCategorySource::live(overviewSizedItems(category));
                break;
            case OverviewCategoryPhase::scanning:
                source = recorded ? OverviewCategorySource::recorded(*recorded)
                                  : OverviewCategorySource::live(overviewSizedItems(category));
                break;
            case OverviewCategoryPhase::waiting:
            case OverviewCategoryPhase::notScanned:
                if (recorded) {
                    source = OverviewCategorySource::recorded(*recorded);
                }
                break;
            case OverviewCategoryPhase::needsAccess:
                break;
        }
        sources.emplace(category, std::move(source));
    }
    cachedOverviewBreakdown_.emplace(
        std::move(key), OverviewBreakdown(totalBytes, freeBytes, sources, reservedBytes));
    return cachedOverviewBreakdown_->second;
}

}  // namespace vorlo
