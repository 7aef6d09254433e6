#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Apps/AppUninstallScanner.hpp"

namespace vorlo {

// An installed app as the outside actions offer it: the uninstall action's
// parameter and a line of `--list-apps`.
struct InstalledAppEntity {
    // The standardized path of the bundle: the app's identity in the
    // uninstaller.
    std::string id;
    std::string name;
    std::optional<std::string> bundleID;
    // The app's icon as a 64 by 64 PNG image, when it could be rendered.
    std::optional<std::vector<std::uint8_t>> iconPNG;

    InstalledAppEntity() = default;
    InstalledAppEntity(const AppUninstallScanner::DiscoveredApp& app,
                       std::optional<std::vector<std::uint8_t>> iconPNG);

    // "App": what the entity is called.
    static std::string typeDisplayRepresentation();
    // The line under the title: the bundle identifier, when there is one.
    std::optional<std::string> subtitle() const { return bundleID; }

    friend bool operator==(const InstalledAppEntity&, const InstalledAppEntity&) = default;
};

}  // namespace vorlo
