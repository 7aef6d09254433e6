#include "core/Screens/Uninstaller/RemovedAppLeftoverSheet.hpp"

#include "core/Screens/Shell/RemovalSizeLine.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

void RemovedAppLeftoverSheet::setItemSelected(const std::string& itemID, bool selected) {
    for (auto& item : plan_.items) {
        if (item.id() == itemID) {
            item.isSelected = selected;
        }
    }
}

std::string RemovedAppLeftoverSheet::title() const {
    return Bundle::localizedFormat("%@ left files behind", {plan_.app.name});
}

std::string RemovedAppLeftoverSheet::explanation() const {
    return Bundle::localizedFormat(
        "%@ was removed, but these files are still on your Mac. Anything you keep ticked moves "
        "to the Trash, so you can put it back until you empty it.",
        {plan_.app.name});
}

std::string RemovedAppLeftoverSheet::sizeLine() const {
    return RemovalSizeLine::text(plan_.totalSelectedBytes(), std::nullopt);
}

std::string RemovedAppLeftoverSheet::confirmTitle() const {
    return Bundle::localizedFormat("Move %lld to Trash",
                                   {std::to_string(plan_.totalSelectedItems())});
}

std::string RemovedAppLeftoverSheet::cancelTitle() {
    return Bundle::localizedString("Keep Files");
}

}  // namespace vorlo
