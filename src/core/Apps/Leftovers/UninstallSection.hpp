#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vorlo {

// The three sections of the uninstaller screen.
enum class UninstallSection { installedApps, leftovers, commandLineTools };

inline constexpr std::array<UninstallSection, 3> allUninstallSections = {
    UninstallSection::installedApps, UninstallSection::leftovers,
    UninstallSection::commandLineTools};

// The case name; also the id.
std::string_view rawValue(UninstallSection section);
std::optional<UninstallSection> uninstallSectionFromRawValue(std::string_view raw);
// "Installed Apps", "Leftovers", "Command-Line Tools", translated.
std::string label(UninstallSection section);
std::string_view symbolName(UninstallSection section);

}  // namespace vorlo
