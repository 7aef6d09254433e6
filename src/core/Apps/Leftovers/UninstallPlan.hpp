#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Apps/AppSuiteGroup.hpp"
#include "core/Apps/InstalledApp.hpp"
#include "core/Apps/Leftovers/UninstallAppPlan.hpp"
#include "core/Apps/PartialSuite.hpp"

namespace vorlo {

// One uninstall of one or more apps, as the review shows it.
struct UninstallPlan {
    // The apps' ids, sorted and joined with "|" (set by the builder).
    std::string id;
    std::vector<UninstallAppPlan> apps;
    std::vector<AppSuiteGroup> suiteGroups;
    // The installed apps the suite groups refer to.
    std::vector<InstalledApp> suiteApps;

    // The suites this uninstall would break up; an app whose bundle item is
    // not selected is not being removed.
    std::vector<PartialSuite> partialSuites() const;
    // A leftover selected by two apps counts once (its first occurrence).
    std::int64_t totalSelectedBytes() const;
    int totalSelectedItems() const;

    friend bool operator==(const UninstallPlan&, const UninstallPlan&) = default;

  private:
    std::vector<UninstallItem> uniqueSelectedItems() const;
};

// The ids of the given items sorted and joined with "|".
std::string joinedSortedIDs(std::vector<std::string> ids);

}  // namespace vorlo
