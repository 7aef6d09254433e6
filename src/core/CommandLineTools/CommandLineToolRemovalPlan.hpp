#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/CommandLineTools/LaunchAgentJob.hpp"
#include "core/CommandLineTools/PackageManagerTool.hpp"
#include "core/CommandLineTools/StandaloneCommandLineTool.hpp"
#include "platform/UUID/UUID.hpp"

namespace vorlo {

// The removal of the command-line tools the user selected, from review to
// the end, with the state of every item. The store creates and drives it; the
// review sheet only reads it.
struct CommandLineToolRemovalPlan {
    enum class Phase { review, checking, working, finished };

    // Where one tool's removal stands.
    struct ItemState {
        enum class Case {
            // Not removed; `reason` says why.
            failed,
            // Not started (also an item without an entry).
            waiting,
            // Being removed now.
            running,
            // A standalone tool's paths went to the Trash.
            movedToTrash,
            // The package manager removed the tool, or it was already gone.
            removedByManager,
            // The tool's manager program was not found; nothing was run.
            managerMissing,
        };

        Case kind = Case::waiting;
        // The reason shown to the user; `failed` only.
        std::string reason;

        static ItemState failed(std::string reason) { return {Case::failed, std::move(reason)}; }
        static ItemState waiting() { return {Case::waiting, {}}; }
        static ItemState running() { return {Case::running, {}}; }
        static ItemState movedToTrash() { return {Case::movedToTrash, {}}; }
        static ItemState removedByManager() { return {Case::removedByManager, {}}; }
        static ItemState managerMissing() { return {Case::managerMissing, {}}; }

        friend bool operator==(const ItemState&, const ItemState&) = default;
    };

    // A plan in review of the given tools (in scan-result order), with a fresh
    // identifier, no refusal and no states.
    CommandLineToolRemovalPlan(std::vector<StandaloneCommandLineTool> tools,
                               std::vector<PackageManagerTool> managed);

    // Fresh for every plan; the review sheet is presented per plan.
    UUID id;
    std::vector<StandaloneCommandLineTool> tools;
    std::vector<PackageManagerTool> managed;
    Phase phase = Phase::review;
    // Why the removal was refused before anything was touched.
    std::optional<std::string> refusal;
    // By `StandaloneCommandLineTool::id()` and `PackageManagerTool::id()`.
    std::map<std::string, ItemState> states;

    // The number of standalone and package-manager tools.
    std::size_t itemCount() const { return tools.size() + managed.size(); }
    // The item's state; `waiting` when it has none.
    ItemState state(const std::string& itemID) const;
    // Every standalone tool's launch agents, in tool order, repeats kept. They
    // are stopped before anything is moved.
    std::vector<LaunchAgentJob> launchAgents() const;
    // The number of items in `failed` or `managerMissing`.
    std::size_t failedCount() const;

    friend bool operator==(const CommandLineToolRemovalPlan&,
                           const CommandLineToolRemovalPlan&) = default;
};

}  // namespace vorlo
