#pragma once

#include <string>

#include "core/CommandLineTools/CommandLineToolCatalog.hpp"
#include "core/CommandLineTools/CommandLineToolScanPolicy.hpp"
#include "core/CommandLineTools/CommandLineToolScanResult.hpp"
#include "core/CommandLineTools/PackageManagerToolScanner.hpp"

namespace vorlo {

// The command-line tool scan step: the standalone tools of the home folder
// and the tools of package managers, each sized, biggest first. The result
// arrives whole; nothing is streamed.
struct CommandLineToolScanner {
    // The current user's home folder and the live manager roots for it; the
    // answers the pairing borrows from the app catalogue and the model scan.
    CommandLineToolScanner(AppCatalogFoldersSource appCatalogFolders,
                           CommandLineToolScanPolicy::AIModelRoots aiModelRoots);

    std::string home;
    PackageManagerToolScanner::Roots managerRoots;
    AppCatalogFoldersSource appCatalogFolders;
    CommandLineToolScanPolicy::AIModelRoots aiModelRoots;

    // Pairs the standalone installs (the shared tool catalogue, this
    // process's environment), lists the managed tools, sizes every tool folder
    // and location in one batched disk-usage request, and sorts both lists by
    // size, largest first (stable). Blocks.
    CommandLineToolScanResult run() const;

    // The same with the catalogues, environment and model-store roots given.
    static CommandLineToolScanResult run(
        const std::string& home, const PackageManagerToolScanner::Roots& managerRoots,
        const CommandLineToolCatalog& catalog, const AppCatalogFolders& appCatalog,
        const CommandLineToolScanPolicy::Environment& environment,
        const CommandLineToolScanPolicy::AIModelRoots& aiModelRoots = {});
};

}  // namespace vorlo
