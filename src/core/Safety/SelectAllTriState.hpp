#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace vorlo {

// The state of a select-all check box: nothing, some or every row selected.
enum class SelectAllTriState { none, mixed, all };

// The state when `ticked` of `listed` rows are selected; none when nothing is.
inline SelectAllTriState selectAllState(std::size_t ticked, std::size_t listed) {
    if (ticked == 0) {
        return SelectAllTriState::none;
    }
    return ticked == listed ? SelectAllTriState::all : SelectAllTriState::mixed;
}

// The state over the listed ids; selected ids that are not listed do not
// count, and an empty list reads as none.
inline SelectAllTriState selectAllState(const std::vector<std::string>& listed,
                                        const std::set<std::string>& selected) {
    std::size_t ticked = 0;
    for (const auto& id : listed) {
        ticked += selected.contains(id) ? 1 : 0;
    }
    return selectAllState(ticked, listed.size());
}

}  // namespace vorlo
