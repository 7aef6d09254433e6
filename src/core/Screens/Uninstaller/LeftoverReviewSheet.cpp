/*
 * Builds the texts and sizes for a review of leftovers and keeps the ticks made in it. A factory,
 * orphans() or removedApp(), supplies the presentation; ticks then change items_, from which the
 * count, the size line and the button title are worked out anew on each call. At the end
 * reviewed() puts those items into a plan.
 */
#include "core/Screens/Uninstaller/LeftoverReviewSheet.hpp"

#include "core/Screens/Shell/PlatformWords.hpp"
#include "core/Screens/Shell/RemovalSizeLine.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {

LeftoverReviewSheet::Presentation LeftoverReviewSheet::orphans() {
    Presentation presentation;
    presentation.title = Bundle::localizedString("Remove leftovers from removed apps?");
    presentation.explanation = Bundle::localizedString(
        "These folders belong to apps you no longer have installed. This is app data, not a "
        "rebuildable cache, so it will not come back on its own. Everything moves to the Trash, "
        "so you can put it back until you empty it.");
    presentation.cancelTitle = Bundle::localizedString("Cancel");
    presentation.showsEvidenceNotes = true;
    return presentation;
}

LeftoverReviewSheet::Presentation LeftoverReviewSheet::removedApp(
    const RemovedAppLeftoverPlan& plan) {
    Presentation presentation;
    presentation.title = Bundle::localizedFormat("%@ left files behind", {plan.app.name});
    presentation.explanation = PlatformWords::onThisDesktop(Bundle::localizedFormat(
        "%@ was removed, but these files are still on your Mac. Anything you keep ticked moves "
        "to the Trash, so you can put it back until you empty it.",
        {plan.app.name}));
    presentation.cancelTitle = Bundle::localizedString("Keep Files");
    presentation.showsAppIcon = true;
    // A plan without a trashed bundle gives an empty path here, while showsAppIcon stays on.
    presentation.iconBundlePath = plan.trashedBundleURL.value_or("");
    presentation.minimumHeight = 460;
    presentation.listMinimumHeight = 220;
    return presentation;
}

void LeftoverReviewSheet::setItemSelected(const std::string& id, bool selected) {
    // The loop runs on after a match, so items sharing an id change together; an unknown id
    // changes nothing.
    for (auto& item : items_) {
        if (item.id() == id) {
            item.isSelected = selected;
        }
    }
}

int LeftoverReviewSheet::selectedCount() const {
    return static_cast<int>(selectedItems(items_).size());
}

std::int64_t LeftoverReviewSheet::selectedBytes() const {
    return totalBytes(selectedItems(items_));
}

std::string LeftoverReviewSheet::sizeLine() const {
    return RemovalSizeLine::text(selectedBytes(), std::nullopt);
}

std::string LeftoverReviewSheet::confirmTitle() const {
    return Bundle::localizedFormat("Move %lld to Trash", {std::to_string(selectedCount())});
}

std::optional<std::string> LeftoverReviewSheet::evidenceNote(const UninstallItem& item) const {
    // removedApp() leaves this flag off, so its rows get no note whatever their match reason.
    if (!presentation_.showsEvidenceNotes) {
        return std::nullopt;
    }
    return rowNote(item.matchReason);
}

OrphanCleanupPlan LeftoverReviewSheet::reviewed(OrphanCleanupPlan plan) const {
    // The plan is taken by value, so a plan the caller copies in keeps its old items; fields other
    // than the items pass through unchanged.
    plan.items = items_;
    return plan;
}

RemovedAppLeftoverPlan LeftoverReviewSheet::reviewed(RemovedAppLeftoverPlan plan) const {
    plan.items = items_;
    return plan;
}

}  // namespace vorlo
