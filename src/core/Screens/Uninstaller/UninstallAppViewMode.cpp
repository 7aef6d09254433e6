/*
 * Turns a view mode into its stored text, label and symbol name, and stored text back into a mode.
 */
#include "core/Screens/Uninstaller/UninstallAppViewMode.hpp"

#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

std::string_view rawValue(UninstallAppViewMode mode) {
    return mode == UninstallAppViewMode::list ? "list" : "grid";
}

std::optional<UninstallAppViewMode> uninstallAppViewModeFromRawValue(std::string_view raw) {
    for (auto mode : allUninstallAppViewModes) {
        // Matching through rawValue() keeps both directions in step; the comparison is exact, so
        // "List" gives nothing.
        if (rawValue(mode) == raw) {
            return mode;
        }
    }
    return std::nullopt;
}

std::string label(UninstallAppViewMode mode) {
    return Bundle::localizedString(mode == UninstallAppViewMode::list ? "List" : "Grid");
}

std::string_view symbolName(UninstallAppViewMode mode) {
    return mode == UninstallAppViewMode::list ? "list.bullet" : "square.grid.2x2";
}

}  // namespace vorlo
