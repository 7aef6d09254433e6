/*
 * Keeps at most one pending snapshot: focusApplied overwrites it, and reviewCancelled returns its
 * saved state only if the query and selection still match the request.
 */
#include "core/Screens/Uninstaller/UninstallerFocusUndo.hpp"

#include <utility>

namespace vorlo {

void UninstallerFocusUndo::focusApplied(const UninstallerFocus& focus, std::string queryBefore,
                                        std::optional<UninstallerFocus> focusedBefore) {
    pending_ =
        Pending{focus, {std::move(queryBefore), std::move(focusedBefore), focus.selectionBefore}};
}

std::optional<UninstallerFocusUndo::Restore> UninstallerFocusUndo::reviewCancelled(
    const std::string& query, const std::set<std::string>& selection) {
    // Emptied before the comparison, so a mismatch uses up the undo too.
    auto pending = std::exchange(pending_, std::nullopt);
    if (!pending || query != pending->focus.name ||
        selection != std::set<std::string>{pending->focus.appID}) {
        return std::nullopt;
    }
    return std::move(pending->before);
}

}  // namespace vorlo
