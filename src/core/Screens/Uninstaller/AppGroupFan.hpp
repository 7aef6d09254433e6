#pragma once

#include <string>
#include <vector>

#include "core/Apps/AppSuiteGroup.hpp"
#include "core/Apps/InstalledApp.hpp"
#include "core/Screens/Uninstaller/AppRowSize.hpp"

// A suite's icons fanned out like cards, and the texts of its row and tile.
namespace vorlo::AppGroupFan {

// The lead (named like the suite, else the largest app that is not an
// uninstaller), the other apps largest first, then the uninstallers.
std::vector<InstalledApp> ordered(const std::vector<InstalledApp>& apps,
                                  const std::string& groupName);

// Where one drawn icon lies: turned about its bottom centre, moved sideways.
struct Placement {
    double degrees = 0;
    double offset = 0;
    friend bool operator==(const Placement&, const Placement&) = default;
};
// The placements of the first min(3, count) apps of the order.
std::vector<Placement> placements(int count, double iconSide, bool isSpread, bool isCompact);

// "<n> apps", then " · <size>" unless the size is pending.
std::string tileSizeText(int appCount, const AppRowSize& size);
// The folder holding the suite (home as "~"), " · ", the count line.
std::string detailLine(const AppSuiteGroup& group, int appCount, int picked);
// "<name>, <n> apps".
std::string accessibilityLabel(const AppSuiteGroup& group, int appCount);

}  // namespace vorlo::AppGroupFan
