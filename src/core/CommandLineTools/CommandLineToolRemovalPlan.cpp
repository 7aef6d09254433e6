/*
 * Builds a plan under a random identifier and answers questions about its items from the states
 * map, where an item may have no entry.
 */
#include "core/CommandLineTools/CommandLineToolRemovalPlan.hpp"

namespace vorlo {

CommandLineToolRemovalPlan::CommandLineToolRemovalPlan(std::vector<StandaloneCommandLineTool> tools,
                                                       std::vector<PackageManagerTool> managed)
    : id(UUID::random()), tools(std::move(tools)), managed(std::move(managed)) {}

CommandLineToolRemovalPlan::ItemState CommandLineToolRemovalPlan::state(
    const std::string& itemID) const {
    const auto found = states.find(itemID);
    return found == states.end() ? ItemState::waiting() : found->second;
}

std::vector<LaunchAgentJob> CommandLineToolRemovalPlan::launchAgents() const {
    std::vector<LaunchAgentJob> jobs;
    // Only standalone tools carry launch agents; the managed ones add nothing here.
    for (const StandaloneCommandLineTool& tool : tools) {
        jobs.insert(jobs.end(), tool.install.launchAgents.begin(), tool.install.launchAgents.end());
    }
    return jobs;
}

std::size_t CommandLineToolRemovalPlan::failedCount() const {
    std::size_t count = 0;
    for (const auto& [itemID, itemState] : states) {
        // A missing manager counts as a failure too. Items without an entry read as waiting and
        // are not visited, so they add nothing.
        if (itemState.kind == ItemState::Case::failed ||
            itemState.kind == ItemState::Case::managerMissing) {
            ++count;
        }
    }
    return count;
}

}  // namespace vorlo
