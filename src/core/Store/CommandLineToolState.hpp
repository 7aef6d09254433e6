#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "core/CommandLineTools/CommandLineToolRemovalPlan.hpp"
#include "core/CommandLineTools/CommandLineToolScanResult.hpp"

namespace vorlo {

// The store's share for command-line tools: the tools found, the user's
// selection of both kinds (their ids never meet) and the removal under
// review or in progress.
struct CommandLineToolState {
    CommandLineToolScanResult tools;
    bool isScanning = false;
    bool hasCompletedScan = false;
    std::set<std::string> selectedIDs;
    std::optional<CommandLineToolRemovalPlan> removalPlan;
    // Raised by every scan; only the scan holding it publishes.
    std::int64_t scanGeneration = 0;
};

}  // namespace vorlo
