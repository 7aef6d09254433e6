#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorlo {

// Where a removable item of an uninstall lives.
enum class UninstallCategory {
    bundle,
    applicationSupport,
    caches,
    preferences,
    containers,
    groupContainers,
    savedState,
    logs,
    launchAgents,
    launchDaemons,
    homeFolderData,
    other,
};

inline constexpr std::array<UninstallCategory, 12> allUninstallCategories = {
    UninstallCategory::bundle,         UninstallCategory::applicationSupport,
    UninstallCategory::caches,         UninstallCategory::preferences,
    UninstallCategory::containers,     UninstallCategory::groupContainers,
    UninstallCategory::savedState,     UninstallCategory::logs,
    UninstallCategory::launchAgents,   UninstallCategory::launchDaemons,
    UninstallCategory::homeFolderData, UninstallCategory::other};

// The case name ("bundle", "applicationSupport", ...); also the id.
std::string_view rawValue(UninstallCategory category);
std::optional<UninstallCategory> uninstallCategoryFromRawValue(std::string_view raw);
// "Application", "Application Support", ... translated.
std::string displayName(UninstallCategory category);
std::string_view symbolName(UninstallCategory category);
// The position in leftover lists: Application, Application Support, Home
// Folder Data, Containers, Group Containers, Caches, Saved State, Logs,
// Preferences, Launch Agents, Launch Daemons, Other.
int sortOrder(UninstallCategory category);

}  // namespace vorlo

template <>
struct std::hash<vorlo::UninstallCategory> {
    std::size_t operator()(vorlo::UninstallCategory category) const noexcept {
        return std::hash<std::string_view>{}(vorlo::rawValue(category));
    }
};
