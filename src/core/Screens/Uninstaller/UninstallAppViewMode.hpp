#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vorlo {

// How the installed apps are laid out; stored under "view.uninstaller.mode".
enum class UninstallAppViewMode { list, grid };

inline constexpr std::array<UninstallAppViewMode, 2> allUninstallAppViewModes = {
    UninstallAppViewMode::list, UninstallAppViewMode::grid};
inline constexpr const char* uninstallViewModeKey = "view.uninstaller.mode";

std::string_view rawValue(UninstallAppViewMode mode);
// Nothing for any text but "list" and "grid".
std::optional<UninstallAppViewMode> uninstallAppViewModeFromRawValue(std::string_view raw);
// "List", "Grid".
std::string label(UninstallAppViewMode mode);
// "list.bullet", "square.grid.2x2".
std::string_view symbolName(UninstallAppViewMode mode);

}  // namespace vorlo
