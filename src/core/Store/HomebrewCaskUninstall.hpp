#pragma once

#include <string>

#include "core/Apps/HomebrewCask.hpp"
#include "core/CommandLineTools/PackageManagerTool.hpp"

// Has Homebrew remove an app it installed as a cask, and tidy up after it.
namespace vorlo::HomebrewCaskUninstall {

// "brew uninstall --cask <token>" of the cask's own prefix, in the Homebrew
// environment of that prefix; the bundle is the location judged afterwards.
// Without an executable "bin/brew" the tool has no program to run.
PackageManagerTool uninstallTool(const HomebrewCask& cask, const std::string& bundle,
                                 const std::string& home);

// "brew cleanup --scrub <token>" (120 s at most), only for a valid token and
// an executable "bin/brew"; its result is ignored. Blocks.
void cleanup(const HomebrewCask& cask, const std::string& home);

}  // namespace vorlo::HomebrewCaskUninstall
