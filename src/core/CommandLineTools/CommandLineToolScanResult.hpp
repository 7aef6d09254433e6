#pragma once

#include <cstdint>
#include <vector>

#include "core/CommandLineTools/PackageManagerTool.hpp"
#include "core/CommandLineTools/StandaloneCommandLineTool.hpp"

namespace vorlo {

// One whole command-line tool scan: the standalone tools and the tools of
// package managers, each list biggest first.
struct CommandLineToolScanResult {
    std::vector<StandaloneCommandLineTool> standalone;
    std::vector<PackageManagerTool> managed;

    bool isEmpty() const { return standalone.empty() && managed.empty(); }
    // The sum of every tool's size, both lists.
    std::int64_t totalBytes() const;

    friend bool operator==(const CommandLineToolScanResult&,
                           const CommandLineToolScanResult&) = default;
};

}  // namespace vorlo
