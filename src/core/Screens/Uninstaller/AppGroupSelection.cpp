/*
 * Counts how many of a suite's ids are in the selected set to give a three-way state, and words
 * the matching count line; neither function keeps state.
 */
#include "core/Screens/Uninstaller/AppGroupSelection.hpp"

#include "platform/Bundle/Bundle.hpp"

namespace vorlo::AppGroupSelection {

SelectAllTriState state(const std::vector<std::string>& appIDs,
                        const std::set<std::string>& selected) {
    std::size_t counted = 0;
    for (const auto& id : appIDs) {
        counted += selected.contains(id) ? 1 : 0;
    }
    // Tested before the size comparison, so an empty id list gives none; 0 == 0 would otherwise
    // read as all.
    if (counted == 0) {
        return SelectAllTriState::none;
    }
    return counted == appIDs.size() ? SelectAllTriState::all : SelectAllTriState::mixed;
}

std::string countLine(long long total, long long picked) {
    if (picked != 0) {
        return Bundle::localizedFormat("%lld apps · %lld selected",
                                       {std::to_string(total), std::to_string(picked)});
    }
    return Bundle::localizedFormat("%lld apps", {std::to_string(total)});
}

}  // namespace vorlo::AppGroupSelection
