#pragma once

#include <optional>
#include <set>
#include <string>

#include "core/Apps/Leftovers/UninstallSection.hpp"

namespace vorlo {

// The app the uninstaller was asked to show from outside (a shortcut, the
// file manager's service): its id (standardized bundle path) and its name.
struct UninstallerFocus {
    std::string appID;
    std::string name;
    // The apps ticked before the request made this app the only one.
    std::set<std::string> selectionBefore;
    friend bool operator==(const UninstallerFocus&, const UninstallerFocus&) = default;
};

// Where the App Uninstaller tab stands: its segment, a focus from outside and
// the suites open in the grid and the list (they survive switching between
// the two and rescans).
struct UninstallerNavigation {
    UninstallSection section = UninstallSection::installedApps;
    std::optional<UninstallerFocus> focus;
    std::optional<std::string> openGridAppGroupID;
    std::set<std::string> expandedListAppGroupIDs;
    friend bool operator==(const UninstallerNavigation&, const UninstallerNavigation&) = default;
};

}  // namespace vorlo
