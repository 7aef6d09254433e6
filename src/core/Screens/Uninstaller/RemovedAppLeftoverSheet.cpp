/*
 * Keeps the plan of one removed app, changes the ticks inside it and derives the sheet's texts
 * from it. Title and explanation are borrowed from LeftoverReviewSheet, while the size line and
 * the button's count come from the plan's own totals.
 */
#include "core/Screens/Uninstaller/RemovedAppLeftoverSheet.hpp"

#include "core/Screens/Shell/RemovalSizeLine.hpp"
#include "core/Screens/Uninstaller/LeftoverReviewSheet.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

void RemovedAppLeftoverSheet::setItemSelected(const std::string& itemID, bool selected) {
    for (auto& item : plan_.items) {
        if (item.id() == itemID) {
            item.isSelected = selected;
        }
    }
}

// The removed-app variant of the leftover review gives the texts, so both
// sheets read alike.
std::string RemovedAppLeftoverSheet::title() const {
    return LeftoverReviewSheet::removedApp(plan_).title;
}

std::string RemovedAppLeftoverSheet::explanation() const {
    return LeftoverReviewSheet::removedApp(plan_).explanation;
}

std::string RemovedAppLeftoverSheet::sizeLine() const {
    return RemovalSizeLine::text(plan_.totalSelectedBytes(), std::nullopt);
}

std::string RemovedAppLeftoverSheet::confirmTitle() const {
    return Bundle::localizedFormat("Move %lld to Trash",
                                   {std::to_string(plan_.totalSelectedItems())});
}

std::string RemovedAppLeftoverSheet::cancelTitle() {
    // The same key is written out in LeftoverReviewSheet::removedApp(); change both together to
    // keep the buttons alike.
    return Bundle::localizedString("Keep Files");
}

}  // namespace vorlo
