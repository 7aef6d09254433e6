/*
 * Turns scanned leftovers into review items in a single pass: bundles and items claimed by a
 * surviving app drop out, and the rest are copied with their tick decided anew.
 */
#include "core/RemovedAppWatch/RemovedAppReviewFiltering.hpp"

#include "core/Apps/AppUninstallScanPolicy.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/PathText.hpp"

namespace vorlo::RemovedAppReviewFiltering {

std::vector<UninstallItem> reviewItems(const std::vector<UninstallItem>& items,
                                       const InstalledApp& owner,
                                       const std::vector<InstalledApp>& survivors,
                                       const AppGroupClaims& appGroupClaims,
                                       const std::string& home) {
    const std::string standardizedHome = PathContainment::standardized(home);
    std::vector<UninstallItem> offered;
    for (const UninstallItem& item : items) {
        if (item.category == UninstallCategory::bundle) {
            continue;
        }
        const std::string name = PathText::lastComponentIgnoringTrailingSlashes(item.path);
        if (AppUninstallScanPolicy::claimant(name, item.category, owner.id(), survivors,
                                             appGroupClaims)) {
            continue;
        }
        UninstallItem kept = item;
        // The tick the item came with is overwritten, and both conditions must hold. With home
        // /Users/me, a high-confidence match in /Users/me/Library is ticked, while the same match
        // in /Library is offered unticked. Both paths are standardized so that they compare in one
        // form.
        kept.isSelected =
            isHighConfidence(item.matchReason) &&
            PathContainment::isInside(PathContainment::standardized(item.path), standardizedHome);
        offered.push_back(std::move(kept));
    }
    return offered;
}

}  // namespace vorlo::RemovedAppReviewFiltering
