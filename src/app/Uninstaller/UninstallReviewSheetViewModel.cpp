/*
 * Keeps the state behind the QML sheet that reviews an uninstall before it runs. Like the leftover
 * sheet, it copies the store's plan once per plan id and lets the user tick that copy. The getters
 * turn the copy into strings, lists and maps when read, and the changed signal tells QML to read
 * them again. Confirming derives the final plan from the copy and gives it to the injected
 * confirm_ callback, not to the store directly.
 */
#include "app/Uninstaller/UninstallReviewSheetViewModel.hpp"

#include <QVariantMap>

#include "app/Uninstaller/SheetPlanCopy.hpp"
#include "app/Uninstaller/UninstallItemRowValues.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/ByteFormatter.hpp"
#include "core/Utilities/FinderReveal.hpp"
#include "platform/Bundle/Bundle.hpp"

namespace vorlo {
namespace {

// A partly ticked app reads as "mixed". The all case leaves the switch for the final return, so
// the function returns a value on every path.
QString headerState(UninstallAppPlan::HeaderSelection selection) {
    switch (selection) {
        case UninstallAppPlan::HeaderSelection::none:
            return QStringLiteral("none");
        case UninstallAppPlan::HeaderSelection::some:
            return QStringLiteral("mixed");
        case UninstallAppPlan::HeaderSelection::all:
            break;
    }
    return QStringLiteral("all");
}

}  // namespace

UninstallReviewSheetViewModel::UninstallReviewSheetViewModel(VorloStore& store, Confirm confirm,
                                                             QObject* parent)
    : QObject(parent), store_(store), confirm_(std::move(confirm)) {
    storeToken_ = store_.subscribe([this] { storeDidChange(); });
    storeDidChange();
}

void UninstallReviewSheetViewModel::storeDidChange() {
    const auto& plan = store_.uninstall().uninstallPlan;
    const std::optional<std::string> id = plan ? std::optional(plan->id) : std::nullopt;
    // The plan is copied inside the lambda, which runs only for a new, non-null id; a notification
    // about anything else costs one id comparison.
    if (adoptPlanOnce(planID_, sheet_, id, [&] { return UninstallReviewSheet(*plan); })) {
        emit changed();
    }
}

QString UninstallReviewSheetViewModel::title() const {
    return sheet_ ? QString::fromStdString(sheet_->title()) : QString();
}

QString UninstallReviewSheetViewModel::intro() const {
    return sheet_ ? QString::fromStdString(UninstallReviewSheet::introText(sheet_->plan()))
                  : QString();
}

QVariantList UninstallReviewSheetViewModel::warnings() const {
    QVariantList list;
    if (!sheet_) {
        return list;
    }
    for (const auto& suite : sheet_->plan().partialSuites()) {
        list.push_back(QVariantMap{
            {QStringLiteral("text"),
             QString::fromStdString(UninstallReviewSheet::partialSuiteText(suite))},
            {QStringLiteral("buttonTitle"),
             QString::fromStdString(Bundle::localizedFormat("Open %@", {suite.uninstallerName}))},
            {QStringLiteral("path"), QString::fromStdString(suite.uninstallerURL)}});
    }
    return list;
}

QVariantList UninstallReviewSheetViewModel::apps() const {
    QVariantList list;
    if (!sheet_) {
        return list;
    }
    // Apps are listed in plan order and none is skipped, so an app's position in this list equals
    // its index in the plan's apps. Leaving out an entry here would shift the positions after it.
    for (const auto& app : sheet_->plan().apps) {
        QVariantList items;
        for (const auto& item : app.items) {
            items.push_back(uninstallItemRowValues(
                item, {.isSelected = item.isSelected, .isDisabled = item.isKeptForOtherApp()}));
        }
        // Header state and size are worked out from the copy at each read, so they follow the
        // ticks once changed has been emitted.
        list.push_back(QVariantMap{
            {QStringLiteral("name"), QString::fromStdString(app.app.name)},
            {QStringLiteral("bundlePath"), QString::fromStdString(app.app.bundleURL)},
            {QStringLiteral("header"), headerState(app.headerSelection())},
            {QStringLiteral("selectLabel"), QString::fromStdString(Bundle::localizedFormat(
                                                "Select all %@ items", {app.app.name}))},
            {QStringLiteral("isCask"), app.app.homebrewCask.has_value()},
            {QStringLiteral("quitsFirst"), app.quitsAppFirst()},
            {QStringLiteral("size"), QString::fromStdString(formatBytes(app.selectedBytes()))},
            {QStringLiteral("items"), items}});
    }
    return list;
}

QString UninstallReviewSheetViewModel::sizeLine() const {
    return sheet_ ? QString::fromStdString(sheet_->sizeLine()) : QString();
}

QString UninstallReviewSheetViewModel::primaryTitle() const {
    return sheet_ ? QString::fromStdString(UninstallReviewSheet::primaryButtonTitle(sheet_->plan()))
                  : QString();
}

// Empty both without a sheet and when the plan offers no second way to confirm.
QString UninstallReviewSheetViewModel::secondaryTitle() const {
    return sheet_ ? QString::fromStdString(
                        UninstallReviewSheet::secondaryButtonTitle(sheet_->plan()).value_or(""))
                  : QString();
}

bool UninstallReviewSheetViewModel::canConfirm() const {
    // confirm_ is tested as well because calling an empty std::function throws. A plan with
    // nothing ticked cannot be confirmed either.
    return sheet_ && confirm_ && sheet_->plan().totalSelectedItems() > 0;
}

void UninstallReviewSheetViewModel::setItemSelected(int appIndex, const QString& itemID,
                                                    bool selected) {
    // A negative index is turned away before the cast, since -1 would become the largest
    // std::size_t value.
    if (sheet_ && appIndex >= 0) {
        sheet_->setItemSelected(static_cast<std::size_t>(appIndex), itemID.toStdString(), selected);
        emit changed();
    }
}

// The item is searched by id across all apps and the first match wins. With no sheet or no match,
// menu_.open still runs, with an empty list, so menu_ hears of each request.
QVariantList UninstallReviewSheetViewModel::menuEntries(const QString& itemID) {
    if (sheet_) {
        for (const auto& app : sheet_->plan().apps) {
            for (const auto& item : app.items) {
                if (item.id() == itemID.toStdString()) {
                    return menu_.open(uninstallItemMenuEntries(item));
                }
            }
        }
    }
    return menu_.open({});
}

void UninstallReviewSheetViewModel::toggleAllFromHeader(int appIndex) {
    if (sheet_ && appIndex >= 0) {
        sheet_->toggleAllFromHeader(static_cast<std::size_t>(appIndex));
        emit changed();
    }
}

void UninstallReviewSheetViewModel::cancel() {
    // The store drops its plan before the signal goes out, so listeners to cancelled run after the
    // dismissal.
    store_.dismissUninstallPlan();
    emit cancelled();
}

void UninstallReviewSheetViewModel::confirm(bool removingThroughHomebrew) {
    if (!canConfirm()) {
        return;
    }
    // The callback takes its plan by value, so the run does not depend on sheet_, which may be
    // replaced or dropped once the store publishes something else. The confirmed signal follows
    // only after the callback has returned.
    confirm_(UninstallReviewSheet::plan(sheet_->plan(), removingThroughHomebrew));
    emit confirmed();
}

void UninstallReviewSheetViewModel::openUninstaller(const QString& bundlePath) {
    store_.openSuiteUninstaller(bundlePath.toStdString());
}

void UninstallReviewSheetViewModel::showInFinder(const QString& path) {
    FinderReveal::show(path.toStdString());
}

void UninstallReviewSheetViewModel::copyPath(const QString& path) {
    FinderReveal::copyPaths({path.toStdString()});
}

}  // namespace vorlo
