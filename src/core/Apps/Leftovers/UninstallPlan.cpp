/*
 * Works out the totals of a whole uninstall and the suites it would split. Both totals go through
 * the same deduplicated list, so the count and the bytes describe the same items.
 */
#include "core/Apps/Leftovers/UninstallPlan.hpp"

#include <algorithm>
#include <set>
#include <unordered_set>

#include "core/Apps/AppSuiteGrouping.hpp"

namespace vorlo {

std::vector<PartialSuite> UninstallPlan::partialSuites() const {
    if (suiteGroups.empty()) {
        return {};
    }
    // Holds the ids of the apps whose bundle is found and selected; an app losing only leftovers
    // stays out.
    std::set<std::string> removing;
    for (const UninstallAppPlan& plan : apps) {
        const auto bundle = plan.bundleItem();
        if (bundle && bundle->isSelected) {
            removing.insert(plan.id());
        }
    }
    return AppSuiteGrouping::partialSuites(removing, suiteGroups, suiteApps);
}

std::vector<UninstallItem> UninstallPlan::uniqueSelectedItems() const {
    std::vector<UninstallItem> unique;
    std::unordered_set<std::string> seen;
    for (const UninstallAppPlan& plan : apps) {
        for (UninstallItem& item : plan.selectedItems()) {
            // Two apps that both select one 5 MB folder add 5 MB and one item, even if their paths
            // are spelled differently.
            if (seen.insert(item.id()).second) {
                unique.push_back(std::move(item));
            }
        }
    }
    return unique;
}

std::int64_t UninstallPlan::totalSelectedBytes() const {
    return totalBytes(uniqueSelectedItems());
}

int UninstallPlan::totalSelectedItems() const {
    return static_cast<int>(uniqueSelectedItems().size());
}

// Sorting makes the result independent of input order: "b" and "a" give "a|b". Duplicates are
// kept.
std::string joinedSortedIDs(std::vector<std::string> ids) {
    std::sort(ids.begin(), ids.end());
    std::string joined;
    for (const std::string& id : ids) {
        if (!joined.empty()) {
            joined += '|';
        }
        joined += id;
    }
    return joined;
}

}  // namespace vorlo
