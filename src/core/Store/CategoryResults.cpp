/*
 * Holds the rules the categories share: which verdict counts as safe, which sized items lie on the
 * startup disk, and whether the category's scan step is queued.
 */
#include "core/Store/CategoryResults.hpp"

#include "core/Apps/AppFolders.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/PathContainment.hpp"

namespace vorlo {

bool CategoryResults::isSafeVerdict(const SafetyInfo& safety, ReinstallSafetyStatus reinstall) {
    return safety.level == SafetyLevel::safe && reinstall != ReinstallSafetyStatus::missingLockfile;
}

std::vector<OverviewSizedItem> CategoryResults::onThisDisk(std::vector<OverviewSizedItem> items) {
    const std::string drives = PathContainment::standardized(AppFolders::volumes());
    std::erase_if(items, [&](const OverviewSizedItem& item) {
        // The mount folder itself stays although `isSameOrInside` matches it: were it `/Volumes`,
        // `/Volumes/Disk/a` would go and `/Volumes` remain.
        return item.path != drives && PathContainment::isSameOrInside(item.path, drives);
    });
    return items;
}

bool CategoryResults::isWaitingToScan() const {
    return store_.scanQueue().isQueued(scanStep());
}

}  // namespace vorlo
