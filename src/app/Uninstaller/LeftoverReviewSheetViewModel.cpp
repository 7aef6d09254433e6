/*
 * Shows one leftover review, whichever plan its `Source` follows. A store notice leads to
 * `storeDidChange`, which asks the source for the published plan and adopts its sheet; the getters
 * then read that sheet, and give empty, zero or false values while there is none. Ticks edit the
 * sheet held here and never reach the store until `confirm` passes a copy to the source. Cancel
 * and confirm don't clear the sheet themselves: it goes when the store no longer publishes the
 * plan.
 */
#include "app/Uninstaller/LeftoverReviewSheetViewModel.hpp"

#include "app/Uninstaller/SheetPlanCopy.hpp"
#include "app/Uninstaller/UninstallItemRowValues.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/FinderReveal.hpp"

namespace vorlo {
namespace {}  // namespace

// `runs` is captured by reference, so the scope must outlive the source and the view model that
// takes it over.
LeftoverReviewSheetViewModel::Source LeftoverReviewSheetViewModel::orphans(TaskScope& runs) {
    Source source;
    // The plan's id travels with the sheet so that `storeDidChange` can tell a new plan from
    // another notice about the same one.
    source.published = [](const VorloStore& store) -> std::optional<Published> {
        const auto& plan = store.orphanCleanupPlan();
        if (!plan) {
            return std::nullopt;
        }
        return Published{plan->id(),
                         LeftoverReviewSheet(LeftoverReviewSheet::orphans(), plan->items)};
    };
    source.cancel = [](VorloStore& store) { store.cancelOrphanCleanup(); };
    source.confirm = [&runs](VorloStore& store, const LeftoverReviewSheet& sheet) {
        // The store clears its plan as the clean begins, so the sheet closes.
        runs.spawn(store.confirmOrphanCleanup(sheet.reviewed(OrphanCleanupPlan{})));
    };
    return source;
}

LeftoverReviewSheetViewModel::Source LeftoverReviewSheetViewModel::removedApp(TaskScope& runs) {
    Source source;
    // The presentation is made from the plan itself here, where the orphan review has a fixed one.
    source.published = [](const VorloStore& store) -> std::optional<Published> {
        const auto& plan = store.removedAppLeftoverPlan();
        if (!plan) {
            return std::nullopt;
        }
        return Published{plan->id(),
                         LeftoverReviewSheet(LeftoverReviewSheet::removedApp(*plan), plan->items)};
    };
    source.cancel = [](VorloStore& store) { store.cancelRemovedAppLeftovers(); };
    source.confirm = [&runs](VorloStore& store, const LeftoverReviewSheet& sheet) {
        // The app, survivors and Trash place come from the store's plan; the
        // sheet gives only the reviewed items.
        const auto& plan = store.removedAppLeftoverPlan();
        // The plan is read again at the click, not captured when the sheet was made. If the store
        // has dropped it by then, nothing is spawned.
        if (plan) {
            runs.spawn(store.confirmRemovedAppLeftovers(sheet.reviewed(*plan)));
        }
    };
    return source;
}

LeftoverReviewSheetViewModel::LeftoverReviewSheetViewModel(VorloStore& store, Source source,
                                                           QObject* parent)
    : QObject(parent), store_(store), source_(std::move(source)) {
    storeToken_ = store_.subscribe([this] { storeDidChange(); });
    // Picks up a plan that was published before this object subscribed.
    storeDidChange();
}

void LeftoverReviewSheetViewModel::storeDidChange() {
    // A source without a `published` function counts as one with no plan.
    auto published = source_.published ? source_.published(store_) : std::nullopt;
    const std::optional<std::string> id = published ? std::optional(published->id) : std::nullopt;
    // The callback moves the sheet out of `published`, so it may run once at most and only when
    // there is an id; with no plan there is nothing to dereference. `changed` goes out only when a
    // plan was adopted or dropped, which keeps the user's ticks through unrelated store notices.
    if (adoptPlanOnce(planID_, sheet_, id, [&] { return std::move(published->sheet); })) {
        emit changed();
    }
}

QString LeftoverReviewSheetViewModel::title() const {
    return sheet_ ? QString::fromStdString(sheet_->presentation().title) : QString();
}

QString LeftoverReviewSheetViewModel::explanation() const {
    return sheet_ ? QString::fromStdString(sheet_->presentation().explanation) : QString();
}

QString LeftoverReviewSheetViewModel::cancelTitle() const {
    return sheet_ ? QString::fromStdString(sheet_->presentation().cancelTitle) : QString();
}

bool LeftoverReviewSheetViewModel::showsAppIcon() const {
    return sheet_ && sheet_->presentation().showsAppIcon;
}

QString LeftoverReviewSheetViewModel::iconBundlePath() const {
    return sheet_ ? QString::fromStdString(sheet_->presentation().iconBundlePath) : QString();
}

int LeftoverReviewSheetViewModel::minimumHeight() const {
    return sheet_ ? sheet_->presentation().minimumHeight : 0;
}

int LeftoverReviewSheetViewModel::listMinimumHeight() const {
    return sheet_ ? sheet_->presentation().listMinimumHeight : 0;
}

// Values are made afresh from the sheet's copy on each read, so a tick shows as soon as `changed`
// has QML read the list again.
QVariantList LeftoverReviewSheetViewModel::items() const {
    QVariantList list;
    if (!sheet_) {
        return list;
    }
    for (const auto& item : sheet_->items()) {
        // Every row is ticked by a click or Space; the sheet's copy is free to
        // edit, except an item another app still claims.
        list.push_back(uninstallItemRowValues(item, {.isSelected = item.isSelected,
                                                     .isDisabled = item.isKeptForOtherApp(),
                                                     .togglesOnRowTap = true,
                                                     .note = sheet_->evidenceNote(item)}));
    }
    return list;
}

// Finds the item in the sheet's copy, not in the store, so the menu matches the row on screen. An
// id that isn't there, or no sheet at all, opens an empty menu.
QVariantList LeftoverReviewSheetViewModel::menuEntries(const QString& itemID) {
    if (sheet_) {
        for (const auto& item : sheet_->items()) {
            if (item.id() == itemID.toStdString()) {
                return menu_.open(uninstallItemMenuEntries(item));
            }
        }
    }
    return menu_.open({});
}

QString LeftoverReviewSheetViewModel::sizeLine() const {
    return sheet_ ? QString::fromStdString(sheet_->sizeLine()) : QString();
}

QString LeftoverReviewSheetViewModel::confirmTitle() const {
    return sheet_ ? QString::fromStdString(sheet_->confirmTitle()) : QString();
}

bool LeftoverReviewSheetViewModel::canConfirm() const {
    // Needs a sheet, a source that can take it and the sheet's own consent. The middle test
    // matters because calling an empty `std::function` throws.
    return sheet_ && source_.confirm && sheet_->canConfirm();
}

void LeftoverReviewSheetViewModel::setItemSelected(const QString& id, bool selected) {
    if (sheet_) {
        sheet_->setItemSelected(id.toStdString(), selected);
        // One tick can alter the size line, the confirm title and whether confirming is allowed,
        // so all the properties are announced, not just the items.
        emit changed();
    }
}

void LeftoverReviewSheetViewModel::cancel() {
    // With no sheet there is nothing to cancel, so a second call after the sheet has gone leaves
    // the store alone.
    if (sheet_ && source_.cancel) {
        source_.cancel(store_);
    }
}

void LeftoverReviewSheetViewModel::confirm() {
    // QML can call this whatever the button shows, so the condition is tested again; it also
    // guarantees that the sheet and the function used below exist.
    if (!canConfirm()) {
        return;
    }
    // The sheet may go while the store takes the plan: hand over a copy.
    const LeftoverReviewSheet reviewed = *sheet_;
    source_.confirm(store_, reviewed);
}

// Takes a path, not an item id, so it works without looking at the sheet.
void LeftoverReviewSheetViewModel::showInFinder(const QString& path) {
    FinderReveal::show(path.toStdString());
}

void LeftoverReviewSheetViewModel::copyPath(const QString& path) {
    FinderReveal::copyPaths({path.toStdString()});
}

}  // namespace vorlo
