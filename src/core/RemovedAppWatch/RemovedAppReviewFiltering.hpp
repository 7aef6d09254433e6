#pragma once

#include <string>
#include <vector>

#include "core/Apps/AppGroupClaims.hpp"
#include "core/Apps/InstalledApp.hpp"
#include "core/Apps/Leftovers/UninstallItem.hpp"

// What the review of an app removed outside this app offers: never the
// bundle (it is gone already), nothing a surviving app still matches or
// claims, and ticked only what surely was the app's and lies in the home
// folder.
namespace vorlo::RemovedAppReviewFiltering {

// The items to offer, in the order they came; sorting is the caller's.
std::vector<UninstallItem> reviewItems(const std::vector<UninstallItem>& items,
                                       const InstalledApp& owner,
                                       const std::vector<InstalledApp>& survivors,
                                       const AppGroupClaims& appGroupClaims,
                                       const std::string& home);

}  // namespace vorlo::RemovedAppReviewFiltering
