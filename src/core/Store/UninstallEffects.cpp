#include "core/Store/UninstallEffects.hpp"

#include "core/Apps/DriveAppMemory.hpp"
#include "core/Apps/HomebrewCaskCatalog.hpp"

namespace vorlo {

UninstallEffects UninstallEffects::live(const std::string& home) {
    UninstallEffects effects;
    effects.scanner =
        std::make_shared<AppUninstallScanner>(home, HomebrewCaskCatalog::defaultPrefixes());
    effects.protectedApps = [home] {
        return AppUninstallScanner::protectedApps(AppUninstallScanner::systemAppRoots(), home);
    };
    effects.rememberedDriveApps = [] { return DriveAppMemory::apps(); };
    effects.appGroupClaims = [](const std::vector<InstalledApp>& survivors,
                                bool holdsGroupContainers) {
        return AppGroupClaims::gather(survivors, holdsGroupContainers, CodeSignature::read,
                                      DriveAppMemory::presentEntries());
    };
    return effects;
}

}  // namespace vorlo
