/*
 * Turns parts into text and back through one switch, so the reverse lookup cannot drift from the
 * names.
 */
#include "core/SelfUninstall/SelfUninstallPart.hpp"

namespace vorlo::SelfUninstallParts {

std::string rawValue(SelfUninstallPart part) {
    switch (part) {
        case SelfUninstallPart::deletedAppsWatcher:
            return "deletedAppsWatcher";
        case SelfUninstallPart::adminHelper:
            return "adminHelper";
        case SelfUninstallPart::finderService:
            return "finderService";
        case SelfUninstallPart::cleanupReminder:
            return "cleanupReminder";
        case SelfUninstallPart::loginItem:
            return "loginItem";
    }
    return {};
}

// Compares exactly, case included: "loginItem" matches on the last pass, while "LoginItem" and an
// empty string match nothing.
std::optional<SelfUninstallPart> fromRawValue(const std::string& raw) {
    for (auto part : allCases) {
        if (rawValue(part) == raw) {
            return part;
        }
    }
    return std::nullopt;
}

}  // namespace vorlo::SelfUninstallParts
