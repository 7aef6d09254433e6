/*
 * Turns the last scan's tools and the selected ids into list entries, rows and the "Select All"
 * state. Both groups are walked in the same order, standalone tools first, by entries() and
 * allIDs(), so the ids match the rows shown. The scan result and the selection are held by
 * reference: later changes to them show in the next call, and both must outlive the section.
 */
#include "core/Screens/Uninstaller/CommandLineToolsSection.hpp"

#include "core/Utilities/FilePathDisplay.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

std::vector<CommandLineToolsSection::Entry> CommandLineToolsSection::entries() const {
    std::vector<Entry> list;
    // An empty group adds no header, so with no tools at all the list is empty.
    if (!tools_.standalone.empty()) {
        list.push_back(
            {Entry::Kind::header, Bundle::localizedString("Installed by a script"), false, {}});
        for (const auto& tool : tools_.standalone) {
            list.push_back({Entry::Kind::row, {}, false, row(tool)});
        }
    }
    if (!tools_.managed.empty()) {
        list.push_back({Entry::Kind::header,
                        Bundle::localizedString("Installed by a package manager"),
                        !tools_.standalone.empty(),
                        {}});
        for (const auto& tool : tools_.managed) {
            list.push_back({Entry::Kind::row, {}, false, row(tool)});
        }
    }
    return list;
}

std::vector<std::string> CommandLineToolsSection::allIDs() const {
    std::vector<std::string> ids;
    for (const auto& tool : tools_.standalone) {
        ids.push_back(tool.id());
    }
    for (const auto& tool : tools_.managed) {
        ids.push_back(tool.id());
    }
    return ids;
}

SelectAllTriState CommandLineToolsSection::selectAllState() const {
    // The qualifier is required: inside the class the plain name finds this member, which takes no
    // arguments, and hides the free function.
    return vorlo::selectAllState(allIDs(), selected_);
}

std::pair<std::vector<std::string>, bool> CommandLineToolsSection::selectAllChange() const {
    // Both none and mixed tick everything; only a full selection is cleared. With 2 of 5 tools
    // ticked the result is all 5 ids and true.
    return {allIDs(), selectAllState() != SelectAllTriState::all};
}

std::string CommandLineToolsSection::standaloneDetail(const StandaloneCommandLineTool& tool) {
    const auto count = tool.install.shims.size();
    // Zero and one have their own texts, as the format's plural wording fits neither.
    const std::string commands =
        count == 0   ? Bundle::localizedString("No commands")
        : count == 1 ? Bundle::localizedString("1 command")
                     : Bundle::localizedFormat("%lld commands", {std::to_string(count)});
    return displayDirectoryPath(tool.folder()) + " · " + commands;
}

std::string CommandLineToolsSection::managedDetail(const PackageManagerTool& tool) {
    std::string detail(displayName(tool.manager));
    if (tool.context) {
        detail += " · " + *tool.context;
    }
    return detail;
}

CommandLineToolsSection::Row CommandLineToolsSection::row(
    const StandaloneCommandLineTool& tool) const {
    // These values fill Row by position, so their order must follow the order of its fields.
    return {tool.id(),
            tool.name(),
            standaloneDetail(tool),
            "terminal",
            tool.sizeBytes,
            !tool.install.launchAgents.empty(),
            {ScanRowLocation{tool.folder(), tool.sizeBytes}},
            selected_.contains(tool.id())};
}

CommandLineToolsSection::Row CommandLineToolsSection::row(const PackageManagerTool& tool) const {
    std::vector<ScanRowLocation> locations;
    for (const auto& location : tool.locations) {
        // A managed tool has one total and possibly several locations, so no location is given a
        // size of its own.
        locations.push_back({location, std::nullopt});
    }
    return {tool.id(),      tool.name, managedDetail(tool),  "shippingbox",
            tool.sizeBytes, false,     std::move(locations), selected_.contains(tool.id())};
}

}  // namespace vorlo
