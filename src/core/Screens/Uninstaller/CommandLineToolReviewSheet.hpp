#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/CommandLineTools/CommandLineToolRemovalPlan.hpp"

namespace vorlo {

// What the review of a command-line tool removal shows for the plan the store
// last published: it asks, then follows the removal, then sums it up. It
// keeps no copy of the plan and changes nothing. Pure.
class CommandLineToolReviewSheet {
  public:
    // What an item's title line shows after its name.
    struct Status {
        enum class Kind { none, progress, label };
        Kind kind = Kind::none;
        std::string text;
        std::string symbol;
        // "safe", "check" or "danger".
        std::string tone;
    };
    // The lines of a standalone tool's card under its title line.
    struct ToolCard {
        std::vector<std::string> removalPaths;
        std::optional<std::string> settingsLine;
        std::vector<std::string> backgroundJobLines;
        std::optional<std::string> keptLine;
        std::optional<std::string> failure;
    };
    // The lines of a package-manager tool's card under its title line.
    struct ManagedCard {
        std::string command;
        std::optional<std::string> context;
        // "Copy Command" and the line that tells the user to run it.
        bool showsCopyCommand = false;
        std::optional<std::string> managerMissingLine;
        std::optional<std::string> failure;
    };
    struct Button {
        std::string title;
        std::string role;
        bool enabled = false;
        bool showsActivity = false;
    };
    struct Footer {
        std::string text;
        bool textIsFigure = false;
        // Cancel (none once the removal runs) and the confirm or "Done" button.
        std::optional<Button> cancel;
        Button action;
        // Return presses `action`, Escape presses `cancel`.
        bool returnActs = false;
        bool escapeCancels = false;
    };

    explicit CommandLineToolReviewSheet(const CommandLineToolRemovalPlan& plan) : plan_(plan) {}

    // While checking and working the sheet cannot be dismissed.
    bool isBusy() const;
    std::string title() const;
    std::string intro() const;
    // Each group shows only with tools in it; the second has room above it
    // when the first shows.
    static constexpr const char* trashGroupTitle = "Moves to the Trash";
    static constexpr const char* managerGroupTitle = "Removed by its package manager, permanently";
    Status status(const std::string& itemID) const;
    ToolCard toolCard(const StandaloneCommandLineTool& tool) const;
    ManagedCard managedCard(const PackageManagerTool& tool) const;
    Footer footer() const;

    static std::string sizeLine(const CommandLineToolRemovalPlan& plan);
    // "Your settings go too: <first 8 names>[ and <n> more]".
    static std::string settingsLine(const std::vector<std::string>& names);

  private:
    std::optional<std::string> failure(const std::string& itemID) const;

    const CommandLineToolRemovalPlan& plan_;
};

}  // namespace vorlo
