#pragma once

#include <string>
#include <vector>

#include "core/CommandLineTools/LaunchAgentJob.hpp"

namespace vorlo {

// One standalone command-line tool found in the home folder: its hidden
// folder, the launchers that lead into it, the launch agents that run it and
// the data of its own it keeps elsewhere.
struct CommandLineToolInstall {
    // How the install was found.
    enum class Source {
        // A launcher in "~/.local/bin" leads into the folder.
        shim,
        // The command-line tool catalogue names the folder.
        catalog,
    };

    // The catalogue entry's name, or the folder's name without its dot.
    std::string name;
    // The standardized path of the tool's hidden folder.
    std::string folder;
    // Launchers in "~/.local/bin" that belong to the tool, sorted by path.
    std::vector<std::string> shims;
    // Per-user launch agents whose program lies inside the folder, in
    // property-list name order.
    std::vector<LaunchAgentJob> launchAgents;
    // The catalogue's kept paths that exist: recorded, never removed.
    std::vector<std::string> kept;
    Source source = Source::shim;

    // The standardized path of `folder`.
    std::string id() const;

    // What removing the tool moves to the Trash: the folder, then every shim,
    // then every launch agent's property list. Kept paths are never part of it.
    std::vector<std::string> removalPaths() const;

    friend bool operator==(const CommandLineToolInstall&, const CommandLineToolInstall&) = default;
};

}  // namespace vorlo
