/*
 * Derives a header's two buttons from the current tab and the store, and turns clicks back into
 * store calls. A store change or a new tab rebuilds the whole bar and emits one signal, on which
 * QML reads the button maps again. A click is judged by the bar as it stands then, not by what QML
 * last drew.
 */
#include "app/Lists/PageHeaderActionsViewModel.hpp"

#include "core/Screens/Shell/FullDiskAccessGates.hpp"

#include "core/Utilities/ByteFormatter.hpp"

namespace vorlo {
namespace {

// An absent button becomes an empty map, while a missing symbol, help text or size of a present
// one becomes an empty string, so QML finds the same keys for each button shown.
QVariantMap mapOf(const std::optional<PageHeaderAction>& action) {
    if (!action) {
        return {};
    }
    return {
        {QStringLiteral("title"), QString::fromStdString(action->title)},
        {QStringLiteral("symbol"), QString::fromStdString(action->systemImage.value_or(""))},
        {QStringLiteral("busy"), action->isBusy},
        {QStringLiteral("cleaning"), action->isCleaning},
        {QStringLiteral("suffix"), action->suffixBytes
                                       ? QString::fromStdString(formatBytes(*action->suffixBytes))
                                       : QString()},
        {QStringLiteral("enabled"), !action->isDisabled},
        {QStringLiteral("help"), QString::fromStdString(action->help.value_or(""))},
        {QStringLiteral("accessibleName"), QString::fromStdString(action->accessibilityTitle())}};
}

}  // namespace

PageHeaderActionsViewModel::PageHeaderActionsViewModel(VorloStore& store, QObject* parent)
    : QObject(parent), store_(store) {
    storeToken_ = store_.subscribe([this] { refresh(); });
    // Fills the bar at once, so the first read doesn't have to wait for a store change.
    refresh();
}

QString PageHeaderActionsViewModel::tab() const {
    const auto raw = rawValue(tab_);
    return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
}

// An unknown name leaves the tab as it was and emits nothing. Setting the current tab again still
// rebuilds the bar.
void PageHeaderActionsViewModel::setTab(const QString& raw) {
    if (auto tab = tabFromRawValue(raw.toStdString())) {
        tab_ = *tab;
        refresh();
    }
}

QVariantMap PageHeaderActionsViewModel::secondary() const {
    return mapOf(bar_.secondary);
}

QVariantMap PageHeaderActionsViewModel::primary() const {
    return mapOf(bar_.primary);
}

// The bar is replaced before the signal goes out, because listeners read it from within their
// handlers.
void PageHeaderActionsViewModel::refresh() {
    bar_ = PageHeaderActionBar::make(tab_, PageHeaderInputs::from(store_));
    emit changed();
}

void PageHeaderActionsViewModel::trigger(const QString& which) {
    // Any name other than "primary" means the secondary button. This is a reference into the bar,
    // which a refresh replaces, so the command is read once by the switch and the action is not
    // touched after a store call.
    const auto& action = which == QStringLiteral("primary") ? bar_.primary : bar_.secondary;
    if (!action || action->isDisabled) {
        return;
    }
    switch (action->command) {
        case PageHeaderCommand::scanEverything:
            store_.scanEverything();
            break;
        case PageHeaderCommand::stopScans:
            store_.stopScans();
            break;
        case PageHeaderCommand::scanCachesAndDevTools:
            store_.requestScan({ScanStep::cachesAndDevTools});
            break;
        case PageHeaderCommand::scanLargeFiles:
            store_.requestScan({ScanStep::largeFiles});
            break;
        case PageHeaderCommand::scanUninstaller:
            // One request carries all three steps, since this tab's results come from apps,
            // leftovers and command line tools together.
            store_.requestScan({ScanStep::apps, ScanStep::leftovers, ScanStep::commandLineTools});
            break;
        // Nothing is cleaned here: the view is asked to show the confirmation first.
        case PageHeaderCommand::confirmSafeClean:
            emit safeCleanConfirmationRequested();
            break;
        case PageHeaderCommand::presentDeletionSheet:
            store_.presentDeletionSheet();
            break;
        case PageHeaderCommand::presentLargeFileDeletionSheet:
            store_.presentLargeFileDeletionSheet();
            break;
        case PageHeaderCommand::uninstallSelectedApps:
            // This request is a task, so it is handed to the view model's own scope, which holds
            // it while it runs.
            tasks_.spawn(store_.requestUninstallSelectedApps());
            break;
        case PageHeaderCommand::orphanCleanup:
            store_.requestOrphanCleanup();
            break;
        case PageHeaderCommand::commandLineToolRemoval:
            store_.requestCommandLineToolRemoval();
            break;
        case PageHeaderCommand::none:
            break;
    }
}

QString PageHeaderActionsViewModel::lookDeeperTitle() const {
    return QString::fromUtf8(LookDeeperHeaderButton::title);
}

QString PageHeaderActionsViewModel::lookDeeperSymbol() const {
    return QString::fromUtf8(LookDeeperHeaderButton::symbol);
}

QString PageHeaderActionsViewModel::lookDeeperHelp() const {
    return QString::fromUtf8(LookDeeperHeaderButton::help);
}

void PageHeaderActionsViewModel::openLookDeeper() {
    // Qualified, because the member of the same name hides the free function inside this class.
    vorlo::openLookDeeper(store_);
}

}  // namespace vorlo
