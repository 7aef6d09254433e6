/*
 * Describes the brew command that uninstalls a cask and runs the brew cleanup for it;
 * uninstallTool() only fills in a description, whereas cleanup() starts the process itself.
 */
#include "core/Store/HomebrewCaskUninstall.hpp"

#include <unistd.h>

#include "core/Apps/HomebrewCaskCatalog.hpp"
#include "core/CommandLineTools/PackageManagerToolScanner.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/ProcessRunner.hpp"

namespace vorlo::HomebrewCaskUninstall {

namespace {

// A missing path gives false as well, so this also covers a prefix without brew.
bool isExecutable(const std::string& path) {
    return ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

PackageManagerTool uninstallTool(const HomebrewCask& cask, const std::string& bundle,
                                 const std::string& home) {
    PackageManagerTool tool;
    tool.manager = PackageManager::homebrew;
    tool.name = cask.token;
    tool.locations = {PathContainment::standardized(bundle)};
    const auto brew = cask.brewExecutable();
    // Arguments and environment are filled in either way; only the executable stays at its default
    // when brew cannot be run.
    if (isExecutable(brew)) {
        tool.executable = brew;
    }
    tool.arguments = {"uninstall", "--cask", cask.token};
    tool.environment = PackageManagerToolScanner::homebrewEnvironment(cask.prefix, home);
    return tool;
}

void cleanup(const HomebrewCask& cask, const std::string& home) {
    const auto brew = cask.brewExecutable();
    // The token ends up on a command line, so it is validated before the arguments are built.
    if (!isValidPackageName(PackageManager::homebrew, cask.token) || !isExecutable(brew)) {
        return;
    }
    ProcessRunner::run(brew, HomebrewCaskCatalog::cleanupArguments(cask), 120,
                       PackageManagerToolScanner::homebrewEnvironment(cask.prefix, home));
}

}  // namespace vorlo::HomebrewCaskUninstall
