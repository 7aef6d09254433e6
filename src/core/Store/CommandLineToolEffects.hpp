#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/CommandLineTools/CommandLineToolRemovalCheck.hpp"
#include "core/CommandLineTools/PackageManagerTool.hpp"
#include "core/CommandLineTools/PackageManagerUninstaller.hpp"
#include "core/Deletion/VolumeCapacity.hpp"

namespace vorlo {

// How the store's removal of command-line tools reaches the system. Every
// function blocks and is called off the main actor.
struct CommandLineToolEffects {
    // The user's home folder.
    std::string home;
    // Has the tool's package manager remove it.
    std::function<PackageManagerUninstaller::Outcome(const PackageManagerTool&)>
        packageManagerUninstall;
    // Stopping launch agents, the open-file listing and restarting agents.
    CommandLineToolRemovalCheck::Effects check;
    // The capacity of the volume that holds a path.
    std::function<std::optional<VolumeCapacity>(const std::string&)> capacity;

    // The live effects for the user's home folder.
    static CommandLineToolEffects live(const std::string& home);
};

}  // namespace vorlo
