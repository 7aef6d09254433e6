#pragma once

#include <array>
#include <optional>
#include <string>

namespace vorlo {

// The parts of the app that live on outside its windows and are switched off
// before it removes itself, in the order they are listed and turned off.
enum class SelfUninstallPart {
    deletedAppsWatcher,
    adminHelper,
    finderService,
    cleanupReminder,
    loginItem
};

namespace SelfUninstallParts {

inline constexpr std::array<SelfUninstallPart, 5> allCases = {
    SelfUninstallPart::deletedAppsWatcher, SelfUninstallPart::adminHelper,
    SelfUninstallPart::finderService, SelfUninstallPart::cleanupReminder,
    SelfUninstallPart::loginItem};

// The case name, and back (any other text gives no part).
std::string rawValue(SelfUninstallPart part);
std::optional<SelfUninstallPart> fromRawValue(const std::string& raw);

}  // namespace SelfUninstallParts

}  // namespace vorlo
