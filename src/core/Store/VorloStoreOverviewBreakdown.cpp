#include "core/Store/VorloStore.hpp"

namespace vorlo {

std::vector<OverviewSizedItem> VorloStore::overviewSizedItems(OverviewCategory category) const {
    std::vector<OverviewSizedItem> items;
    switch (category) {
        case OverviewCategory::appCaches:
            for (const CacheItem& item : cacheItems_) {
                for (const CacheLocation& location : item.locations()) {
                    items.emplace_back(location.path, location.sizeBytes);
                }
            }
            break;
        case OverviewCategory::devTools:
            for (const DevTool& tool : devTools_) {
                for (const auto& [path, bytes] : tool.pathSizeBytesByPath) {
                    items.emplace_back(path, bytes);
                }
            }
            for (const SimulatorDevice& device : simulatorDevices_) {
                items.emplace_back(device.folderURL, device.sizeOnDisk.value_or(0));
            }
            for (const SimulatorRuntime& runtime : simulatorRuntimes_) {
                items.emplace_back(runtime.locationURL, runtime.sizeBytes);
            }
            for (const ProjectGroup& group : projectGroups_) {
                for (const ProjectCacheArtifact& artifact : group.artifacts) {
                    items.emplace_back(artifact.path, artifact.sizeBytes);
                }
            }
            break;
        case OverviewCategory::largeFiles:
        case OverviewCategory::apps:
        case OverviewCategory::leftovers:
            // Their lists belong to the large-file and app scans.
            break;
    }
    return items;
}

const OverviewBreakdown& VorloStore::overviewBreakdown(std::int64_t totalBytes,
                                                       std::int64_t freeBytes) {
    OverviewBreakdownKey key;
    key.inputsRevision = categoryInputsRevision_;
    key.totalBytes = totalBytes;
    key.freeBytes = freeBytes;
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
    cachedOverviewBreakdown_.emplace(std::move(key),
                                     OverviewBreakdown(totalBytes, freeBytes, sources));
    return cachedOverviewBreakdown_->second;
}

}  // namespace vorlo
