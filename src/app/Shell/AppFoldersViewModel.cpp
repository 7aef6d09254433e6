#include "app/Shell/AppFoldersViewModel.hpp"

#include <QVariantMap>

#include "core/Screens/Shell/AppFoldersPopover.hpp"
#include "core/Store/VorloStore.hpp"

namespace vorlo {
namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

AppFoldersViewModel::AppFoldersViewModel(VorloStore& store, QObject* parent)
    : QObject(parent), store_(store) {
    storeToken_ = store_.subscribe([this] { refresh(); });
    refresh();
}

QString AppFoldersViewModel::chooserTitle() const {
    return q(AppFoldersPopover::chooserTitle());
}

QString AppFoldersViewModel::chooserStartFolder() const {
    return q(AppFoldersPopover::chooserStartFolder());
}

void AppFoldersViewModel::refresh() {
    const AppFolderSummary summary = store_.appFolderSummary();
    // Only over the listed installed apps, and only when the list comes from
    // more than the built-in folders.
    isShown_ = store_.selectedTab() == VorloStore::Tab::uninstaller &&
               store_.uninstallSection() == UninstallSection::installedApps &&
               !store_.installedApps().empty() && summary.isWorthShowing();
    linkText_ = q(AppFoldersPopover::linkText(summary));
    folders_.clear();
    for (const auto& folder : summary.folders) {
        const auto path = AppFoldersPopover::pathLine(folder);
        folders_.push_back(
            QVariantMap{{QStringLiteral("id"), q(folder.id())},
                        {QStringLiteral("name"), q(folder.name)},
                        {QStringLiteral("path"), path ? q(*path) : QString()},
                        {QStringLiteral("symbol"), q(AppFoldersPopover::symbol(folder))},
                        {QStringLiteral("count"), q(AppFoldersPopover::countText(folder))}});
    }
    emit changed();
}

void AppFoldersViewModel::popoverOpened() {
    message_.clear();
    emit changed();
}

void AppFoldersViewModel::folderChosen(const QString& path) {
    if (!path.isEmpty()) {
        tasks_.spawn(add(path.toStdString()));
    }
}

MainTask<void> AppFoldersViewModel::add(std::string path) {
    const auto message = co_await AppFoldersPopover::add(std::move(path), background_, store_);
    message_ = message ? q(*message) : QString();
    emit changed();
}

void AppFoldersViewModel::openSettings() {
    emit closeRequested();
    store_.setSelectedTab(VorloStore::Tab::settings);
}

}  // namespace vorlo
