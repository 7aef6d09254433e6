#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "core/StorageOverview/EverythingElseMeasureRoot.hpp"
#include "core/StorageOverview/EverythingElseMeasuredRoot.hpp"
#include "core/StorageOverview/SteamGame.hpp"

namespace vorlo {

// What the everything-else walk reports, one event at a time: the plan
// first, then per root (in plan order) a skip or a result, with progress at
// any time in between, and the macOS, Steam and command-line-tool findings.
struct EverythingElseMeasureEvent {
    struct Planned {
        std::vector<EverythingElseMeasureRoot> roots;
        friend bool operator==(const Planned&, const Planned&) = default;
    };
    struct Skipped {
        EverythingElseMeasureRoot root;
        bool locked = false;
        friend bool operator==(const Skipped&, const Skipped&) = default;
    };
    struct Progress {
        EverythingElseMeasureRoot root;
        double fraction = 0;
        friend bool operator==(const Progress&, const Progress&) = default;
    };
    struct Measured {
        EverythingElseMeasuredRoot result;
        friend bool operator==(const Measured&, const Measured&) = default;
    };
    struct MacOS {
        std::int64_t bytes = 0;
        friend bool operator==(const MacOS&, const MacOS&) = default;
    };
    struct SteamGames {
        std::vector<SteamGame> games;
        friend bool operator==(const SteamGames&, const SteamGames&) = default;
    };
    struct CommandLineTools {
        // Folder path (normalized) -> tool name.
        std::map<std::string, std::string> tools;
        friend bool operator==(const CommandLineTools&, const CommandLineTools&) = default;
    };

    std::variant<Planned, Skipped, Progress, Measured, MacOS, SteamGames, CommandLineTools> value;

    friend bool operator==(const EverythingElseMeasureEvent&,
                           const EverythingElseMeasureEvent&) = default;
};

}  // namespace vorlo
