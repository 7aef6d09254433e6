#pragma once

#include <string>

#include "core/Store/ScanStep.hpp"

// The name, symbol and chart colours of each cleanable category on the
// Overview, and how a share of the disk is written.
namespace vorlo::OverviewCategoryStyle {

std::string name(OverviewCategory category);
std::string symbol(OverviewCategory category);
// Chart palette names: the icon tile's, and the bar's, list's and map's.
std::string tileColor(OverviewCategory category);
std::string color(OverviewCategory category);
// Categories whose rows want a look before anything is removed.
bool isReview(OverviewCategory category);
// "0%" at or below 0, "<0.1%" below 0.001, else one decimal ("12.3%").
std::string shareText(double share);

}  // namespace vorlo::OverviewCategoryStyle
