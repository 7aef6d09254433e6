/*
 * Builds the entity from a discovered bundle; the id is the standardized path, so ids match by
 * plain string comparison with other paths that went through the same standardization.
 */
#include "core/EntryPoints/InstalledAppEntity.hpp"

#include "core/Utilities/PathContainment.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

InstalledAppEntity::InstalledAppEntity(const AppUninstallScanner::DiscoveredApp& app,
                                       std::optional<std::vector<std::uint8_t>> icon)
    : id(PathContainment::standardized(app.bundleURL)),
      name(app.name),
      bundleID(app.bundleID),
      iconPNG(std::move(icon)) {}

std::string InstalledAppEntity::typeDisplayRepresentation() {
    return Bundle::localizedString("App");
}

}  // namespace vorlo
