#pragma once

#include <optional>
#include <string>

#include "core/Apps/InstalledApp.hpp"
#include "core/Screens/Uninstaller/AppRowSize.hpp"

// The texts of one installed app's tile in the grid.
namespace vorlo::AppTile {

// "On <volume>" for an app on another drive.
std::optional<std::string> driveLabel(const InstalledApp& app);
// The name, the drive and the activity that are present, joined with ", ";
// the last-scan help for a restored tile.
std::string help(const InstalledApp& app, const std::optional<std::string>& activity,
                 bool isFromLastScan);
// "<name>, <size><, drive><, activity>".
std::string accessibilityLabel(const InstalledApp& app, const AppRowSize& size,
                               const std::optional<std::string>& activity);

}  // namespace vorlo::AppTile
