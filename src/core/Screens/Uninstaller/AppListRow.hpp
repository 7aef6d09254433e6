#pragma once

#include <optional>
#include <string>

#include "core/Apps/InstalledApp.hpp"
#include "core/Screens/Uninstaller/AppRowSize.hpp"

// The texts of one installed app's row in the list.
namespace vorlo::AppListRow {

// The folder that holds the bundle, then " · Installed by Homebrew" for a
// cask's app or " · On <volume>" for an app on another drive.
std::string locationLine(const InstalledApp& app);
// "…" while measured, else the size.
std::string sizeText(const AppRowSize& size);
// "<name>, <size><, activity><, Installed by Homebrew>".
std::string accessibilityLabel(const InstalledApp& app, const AppRowSize& size,
                               const std::optional<std::string>& activity);
// "From the last scan…", else nothing: whether the app is chosen is the
// row's checked state, which a screen reader says itself.
std::string accessibilityValue(bool isFromLastScan);

}  // namespace vorlo::AppListRow
