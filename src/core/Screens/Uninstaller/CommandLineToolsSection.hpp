#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/CommandLineTools/CommandLineToolScanResult.hpp"
#include "core/Safety/SelectAllTriState.hpp"
#include "core/Utilities/FinderReveal.hpp"

namespace vorlo {

// The command-line tools segment: the tools of the last scan in two groups
// (installed by a script, installed by a package manager), their ticks, and
// the "Select All" state over every listed tool. Pure.
class CommandLineToolsSection {
  public:
    struct Row {
        std::string id;
        std::string name;
        std::string detail;
        std::string symbolName;
        std::int64_t sizeBytes = 0;
        bool runsInBackground = false;
        // What the row's right-click menu reveals and copies.
        std::vector<ScanRowLocation> locations;
        bool isSelected = false;
    };
    // A group's header or a tool's row, in the order they are listed.
    struct Entry {
        enum class Kind { header, row };
        Kind kind = Kind::row;
        // A header's title; the second group's header has room above it when
        // the first group is listed.
        std::string title;
        bool hasSpaceAbove = false;
        Row row;
    };

    CommandLineToolsSection(const CommandLineToolScanResult& tools,
                            const std::set<std::string>& selectedIDs)
        : tools_(tools), selected_(selectedIDs) {}

    std::vector<Entry> entries() const;
    // Every standalone tool's id, then every package-manager tool's.
    std::vector<std::string> allIDs() const;
    SelectAllTriState selectAllState() const;
    // The listed ids and whether "Select All" ticks (true) or clears them.
    std::pair<std::vector<std::string>, bool> selectAllChange() const;

    // "~/.rye · 2 commands".
    static std::string standaloneDetail(const StandaloneCommandLineTool& tool);
    // "npm · Node 20.11.1", or the manager's name alone.
    static std::string managedDetail(const PackageManagerTool& tool);

  private:
    Row row(const StandaloneCommandLineTool& tool) const;
    Row row(const PackageManagerTool& tool) const;

    const CommandLineToolScanResult& tools_;
    const std::set<std::string>& selected_;
};

}  // namespace vorlo
