/*
 * Keeps the state behind a QML sheet that reviews a removed app's leftover files. Store
 * notifications go through storeDidChange, which swaps the held sheet only when the published
 * plan's id differs, so the getters read this object's own copy and not the live plan. Ticks
 * change that copy and emit changed. Confirming hands the copy's plan to the store, while
 * cancelling only tells the store.
 */
#include "app/Uninstaller/RemovedAppLeftoverSheetViewModel.hpp"

#include <QVariantMap>

#include "app/Uninstaller/SheetPlanCopy.hpp"
#include "app/Uninstaller/UninstallItemRowValues.hpp"
#include "core/Store/VorloStore.hpp"

namespace vorlo {
namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

RemovedAppLeftoverSheetViewModel::RemovedAppLeftoverSheetViewModel(VorloStore& store,
                                                                   QObject* parent)
    : QObject(parent), store_(store) {
    storeToken_ = store_.subscribe([this] { storeDidChange(); });
    // The direct call picks up a plan that was published before this object subscribed.
    storeDidChange();
}

void RemovedAppLeftoverSheetViewModel::storeDidChange() {
    const auto& plan = store_.removedAppLeftoverPlan();
    // No plan gives a null id. That differs from a held id, so adoptPlanOnce drops the sheet; null
    // against null changes nothing and emits nothing.
    const std::optional<std::string> id = plan ? std::optional(plan->id()) : std::nullopt;
    // adoptPlanOnce calls the lambda only when an id was published, so an empty plan is not
    // dereferenced.
    if (adoptPlanOnce(planID_, sheet_, id, [&] { return RemovedAppLeftoverSheet(*plan); })) {
        emit changed();
    }
}

QString RemovedAppLeftoverSheetViewModel::title() const {
    return sheet_ ? q(sheet_->title()) : QString();
}

QString RemovedAppLeftoverSheetViewModel::explanation() const {
    return sheet_ ? q(sheet_->explanation()) : QString();
}

QString RemovedAppLeftoverSheetViewModel::iconPath() const {
    return sheet_ ? q(sheet_->plan().trashedBundleURL.value_or("")) : QString();
}

QVariantList RemovedAppLeftoverSheetViewModel::items() const {
    QVariantList list;
    if (!sheet_) {
        return list;
    }
    for (const auto& item : sheet_->plan().items) {
        // A click or Space ticks the sheet's copy.
        list.push_back(uninstallItemRowValues(item, {.isSelected = item.isSelected,
                                                     .isDisabled = item.isKeptForOtherApp(),
                                                     .togglesOnRowTap = true}));
    }
    return list;
}

QString RemovedAppLeftoverSheetViewModel::sizeLine() const {
    return sheet_ ? q(sheet_->sizeLine()) : QString();
}

QString RemovedAppLeftoverSheetViewModel::cancelTitle() const {
    return q(RemovedAppLeftoverSheet::cancelTitle());
}

QString RemovedAppLeftoverSheetViewModel::confirmTitle() const {
    return sheet_ ? q(sheet_->confirmTitle()) : QString();
}

bool RemovedAppLeftoverSheetViewModel::canConfirm() const {
    return sheet_ && sheet_->canConfirm();
}

void RemovedAppLeftoverSheetViewModel::toggleItem(const QString& itemID) {
    if (!sheet_) {
        return;
    }
    const std::string id = itemID.toStdString();
    // The search finds the current tick so that it can be inverted; an unknown id changes nothing
    // and emits nothing. Returning straight after the change also stops the loop from walking
    // items that setItemSelected has just touched.
    for (const auto& item : sheet_->plan().items) {
        if (item.id() == id) {
            sheet_->setItemSelected(id, !item.isSelected);
            emit changed();
            return;
        }
    }
}

void RemovedAppLeftoverSheetViewModel::cancel() {
    store_.cancelRemovedAppLeftovers();
}

void RemovedAppLeftoverSheetViewModel::confirm() {
    // canConfirm is false without a sheet, so this test also guards the dereference below.
    if (canConfirm()) {
        confirmations_.spawn(store_.confirmRemovedAppLeftovers(sheet_->plan()));
    }
}

}  // namespace vorlo
