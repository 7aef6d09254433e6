/*
 * Answers the category's questions from the store's app list, scan queue and uninstall state at
 * the time of each call. The totals add up removable bytes per app, while the sized items come
 * from the footprints, so the two are separate figures. Both the listing and the measuring must
 * have finished before there are session results.
 */
#include "core/Store/AppsCategoryResults.hpp"

#include <algorithm>

#include "core/Store/VorloStore.hpp"

namespace vorlo {

AppsCategoryResults::AppsCategoryResults(const VorloStore& store)
    : CategoryResults(store, OverviewCategory::apps) {}

CategoryTotals AppsCategoryResults::totals() const {
    CategoryTotals totals;
    for (const auto& app : store_.installedApps()) {
        totals.count += 1;
        totals.bytes += store_.removableBytes(app);
    }
    return totals;
}

bool AppsCategoryResults::isSettled() const {
    // Finished results are not enough: a listing or measuring that is running again makes the
    // category unsettled.
    return hasSessionResults() && !store_.isScanningInstalledApps() &&
           !store_.uninstall().isMeasuringRemovableTotals;
}

bool AppsCategoryResults::isScanning() const {
    return store_.scanQueue().active == ScanStep::apps || store_.isScanningInstalledApps() ||
           store_.uninstall().isMeasuringRemovableTotals;
}

bool AppsCategoryResults::hasSessionResults() const {
    return store_.hasCompletedInstalledAppsScan() && store_.hasFinishedMeasuringApps();
}

std::vector<OverviewSizedItem> AppsCategoryResults::sizedItems() const {
    const auto& footprints = store_.uninstall().appFootprintItemsByAppID;
    std::vector<OverviewSizedItem> items;
    for (const auto& app : store_.installedApps()) {
        auto footprint = footprints.find(app.id());
        // The bundle stands in only when the app has no entry; an empty footprint adds nothing.
        if (footprint != footprints.end()) {
            items.insert(items.end(), footprint->second.begin(), footprint->second.end());
        } else {
            // A negative bundle size counts as 0.
            items.emplace_back(app.bundleURL, std::max<std::int64_t>(app.bundleSizeBytes, 0));
        }
    }
    return onThisDisk(std::move(items));
}

}  // namespace vorlo
