#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Screens/Uninstaller/UninstallerInputs.hpp"

namespace vorlo {

class VorloStore;

// What the App Uninstaller tab asks for beyond the store: the self-uninstall.
// An unset one does nothing.
struct UninstallerSources {
    // Opens the sheet that removes this app itself.
    std::function<void()> presentSelfUninstall;

    // The store's state now, with these filled in.
    UninstallerInputs read(const VorloStore& store) const;
};

}  // namespace vorlo
