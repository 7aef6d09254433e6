#pragma once

#include <vector>

#include "core/StorageOverview/EverythingElseBreakdown.hpp"
#include "core/StorageOverview/EverythingElseItem.hpp"

// The rows of one group of an everything-else breakdown, and the folding of
// rows too small to show into one "smaller" row.
namespace vorlo::EverythingElseSection {

std::vector<EverythingElseItem> items(EverythingElseGroup group,
                                      const EverythingElseBreakdown& breakdown);

// Sorted largest first (stable); every folder row after the first that is
// below `floor`, and any smaller row, fold into one smaller row placed last
// (up to eight of the folded folders, largest first). Fewer than two rows
// come back unchanged.
std::vector<EverythingElseItem> rollingUpTinyRows(std::vector<EverythingElseItem> items,
                                                  EverythingElseGroup group, double floor);

}  // namespace vorlo::EverythingElseSection
