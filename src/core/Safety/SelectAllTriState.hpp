#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace vorlo {

// The state of a select-all check box: nothing, some or every row selected.
enum class SelectAllTriState { none, mixed, all };

// The state over the listed ids; selected ids that are not listed do not
// count, and an empty list reads as none.
inline SelectAllTriState selectAllState(const std::vector<std::string>& listed,
                                        const std::set<std::string>& selected) {
    std::size_t ticked = 0;
    for (const auto& id : listed) {
        ticked += selected.contains(id) ? 1 : 0;
    }
    if (ticked == 0) {
        return SelectAllTriState::none;
    }
    return ticked == listed.size() ? SelectAllTriState::all : SelectAllTriState::mixed;
}

}  // namespace vorlo
