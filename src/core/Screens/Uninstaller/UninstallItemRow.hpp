#pragma once

#include <optional>
#include <string>

#include "core/Apps/Leftovers/UninstallItem.hpp"

// The texts of one removable file's card row.
namespace vorlo::UninstallItemRow {

// The folder's short label, or the item's full path (home as "~").
std::string locationLine(const UninstallItem& item, bool showsShortLocation);
// "Kept, still used by <app>" for an item another app uses.
std::optional<std::string> keptLine(const UninstallItem& item);
// The last-scan help, the full path behind a short label, or nothing.
std::string help(const UninstallItem& item, bool showsShortLocation, bool isFromLastScan);
// A click on the row ticks it only when asked for and allowed.
bool tapsToggle(bool togglesOnRowTap, bool isToggleDisabled, bool isFromLastScan);

}  // namespace vorlo::UninstallItemRow
