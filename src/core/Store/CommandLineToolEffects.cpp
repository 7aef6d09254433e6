/*
 * Connects the struct's functions to the real uninstaller, removal check and capacity reader;
 * `home` is copied and the lambdas capture nothing, so the result does not depend on the caller's
 * string.
 */
#include "core/Store/CommandLineToolEffects.hpp"

#include "core/Deletion/VolumeCapacityReader.hpp"

namespace vorlo {

CommandLineToolEffects CommandLineToolEffects::live(const std::string& home) {
    CommandLineToolEffects effects;
    effects.home = home;
    effects.packageManagerUninstall = [](const PackageManagerTool& tool) {
        return PackageManagerUninstaller::uninstall(tool);
    };
    effects.check = CommandLineToolRemovalCheck::Effects::live();
    effects.capacity = [](const std::string& path) { return VolumeCapacityReader::read(path); };
    return effects;
}

}  // namespace vorlo
