#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/CommandLineTools/PackageManager.hpp"
#include "core/Utilities/ProcessRunner.hpp"

namespace vorlo {

// One tool a package manager installed, with everything needed to have that
// manager remove it later: the program, its arguments and the whole
// environment of the run are recorded by the scan, so the removal runs
// exactly what the user reviewed.
struct PackageManagerTool {
    // The manager that installed the tool and removes it.
    PackageManager manager = PackageManager::homebrew;
    // The package name as the manager knows it (formula or cask token, npm
    // name with its "@scope/" part, pipx venv, uv tool or cargo crate name).
    std::string name;
    // Standardized paths of what the install occupies; the first one gives
    // the tool its identity. All of them are sized and checked for presence.
    std::vector<std::string> locations;
    // A short label of the installation the tool belongs to ("Node 20.11.1"
    // for a package of an nvm-managed Node).
    std::optional<std::string> context;
    // The manager program that removes the tool; nothing when none was found.
    std::optional<std::string> executable;
    // The arguments of `executable`: the command prefix without its program
    // word, then `name`, always last.
    std::vector<std::string> arguments;
    // The complete environment of the removal run.
    ProcessRunner::Environment environment;
    std::int64_t sizeBytes = 0;

    // The manager's raw value, ":" and the standardized first location
    // ("npm:/opt/homebrew/lib/node_modules/typescript"); with no location the
    // raw value, ":" and the name ("pipx:black").
    std::string id() const;

    // The removal command as the user may type it: the command prefix and the
    // name, joined with blanks ("brew uninstall --formula wget"). A name that
    // holds anything a shell would read specially is single-quoted, so the
    // copied text always removes exactly this package.
    std::string command() const;

    // A manager program was found.
    bool canRun() const { return executable.has_value(); }

    friend bool operator==(const PackageManagerTool&, const PackageManagerTool&) = default;
};

}  // namespace vorlo
