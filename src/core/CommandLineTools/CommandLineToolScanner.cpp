/*
 * Gathers standalone installs and package-manager tools, then measures and sorts them together.
 * Both forms of run differ only in where their inputs come from: the member form uses the stored
 * roots and the process environment, the static form takes everything as arguments. Each hands its
 * two lists to measured, which collects all paths, asks for their sizes once and spreads the
 * answers back over the tools. Sorting comes last because it depends on those sizes.
 */
#include "core/CommandLineTools/CommandLineToolScanner.hpp"

#include <algorithm>
#include <utility>

#include "core/Utilities/FolderSizing.hpp"
#include "core/Utilities/PathContainment.hpp"
#include "core/Utilities/ProcessRunner.hpp"
#include "platform/StandardFolders/StandardFolders.hpp"

namespace vorlo {

// The manager roots are built from the home member, so home must stay declared before managerRoots
// in the struct; members are initialized in order of declaration.
CommandLineToolScanner::CommandLineToolScanner(AppCatalogFoldersSource appCatalogFolders,
                                               CommandLineToolScanPolicy::AIModelRoots aiModelRoots)
    : home(StandardFolders::home()),
      managerRoots(PackageManagerToolScanner::Roots::live(home)),
      appCatalogFolders(std::move(appCatalogFolders)),
      aiModelRoots(std::move(aiModelRoots)) {}

namespace {

// Sizes every standalone folder and managed location in one request and
// sorts both lists, largest first.
CommandLineToolScanResult measured(std::vector<CommandLineToolInstall> installs,
                                   std::vector<PackageManagerTool> managed);

}  // namespace

// The catalogue source is asked anew on each run. An empty source is allowed and passes on no
// catalogue at all.
CommandLineToolScanResult CommandLineToolScanner::run() const {
    return measured(CommandLineToolScanPolicy::sharedPairedInstalls(
                        home, ProcessRunner::processEnvironment(),
                        appCatalogFolders ? appCatalogFolders() : std::nullopt, aiModelRoots),
                    PackageManagerToolScanner::tools(managerRoots));
}

CommandLineToolScanResult CommandLineToolScanner::run(
    const std::string& home, const PackageManagerToolScanner::Roots& managerRoots,
    const CommandLineToolCatalog& catalog, const AppCatalogFolders& appCatalog,
    const CommandLineToolScanPolicy::Environment& environment,
    const CommandLineToolScanPolicy::AIModelRoots& aiModelRoots) {
    return measured(CommandLineToolScanPolicy::pairedInstalls(home, catalog, appCatalog,
                                                              environment, aiModelRoots),
                    PackageManagerToolScanner::tools(managerRoots));
}

namespace {

CommandLineToolScanResult measured(std::vector<CommandLineToolInstall> installs,
                                   std::vector<PackageManagerTool> managed) {
    // The paths are copied out before any tool is moved into the result, and one request then
    // covers both lists.
    std::vector<std::string> paths;
    for (const CommandLineToolInstall& install : installs) {
        paths.push_back(install.folder);
    }
    for (const PackageManagerTool& tool : managed) {
        paths.insert(paths.end(), tool.locations.begin(), tool.locations.end());
    }
    const FolderSizing::Sizes sizes =
        FolderSizing::directorySizes(paths, FolderSizing::Split::fine, false);
    // Sizes are looked up by standardized path, so a folder spelled differently still finds its
    // entry. A path without an answer counts as 0 bytes rather than failing the scan.
    const auto sizeOf = [&](const std::string& path) -> std::int64_t {
        const auto found = sizes.find(PathContainment::standardized(path));
        return found == sizes.end() ? 0 : found->second;
    };

    CommandLineToolScanResult result;
    for (CommandLineToolInstall& install : installs) {
        StandaloneCommandLineTool tool;
        tool.sizeBytes = sizeOf(install.folder);
        tool.settingsFiles = CommandLineToolScanPolicy::settingsFiles(install.folder);
        // The install is moved last because the two lines above still read its folder.
        tool.install = std::move(install);
        result.standalone.push_back(std::move(tool));
    }
    for (PackageManagerTool& tool : managed) {
        // The sum starts from zero, whatever size the tool arrived with; a tool without locations
        // stays at 0.
        tool.sizeBytes = 0;
        for (const std::string& location : tool.locations) {
            tool.sizeBytes += sizeOf(location);
        }
        result.managed.push_back(std::move(tool));
    }
    // Tools of equal size keep the order in which they were found, so ties don't shuffle between
    // scans of the same input.
    std::stable_sort(result.standalone.begin(), result.standalone.end(),
                     [](const StandaloneCommandLineTool& a, const StandaloneCommandLineTool& b) {
                         return a.sizeBytes > b.sizeBytes;
                     });
    std::stable_sort(result.managed.begin(), result.managed.end(),
                     [](const PackageManagerTool& a, const PackageManagerTool& b) {
                         return a.sizeBytes > b.sizeBytes;
                     });
    return result;
}

}  // namespace

}  // namespace vorlo
