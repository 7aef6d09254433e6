/*
 * Mirrors the store's app folders for the header link and its popover, and runs the adding of a
 * folder as a task. Store changes rebuild the link and the rows, while the message belongs to the
 * last attempt and is left alone by refresh.
 */
#include "app/Shell/AppFoldersViewModel.hpp"

#include <QVariantMap>

#include "core/Screens/Shell/AppFoldersPopover.hpp"
#include "core/Store/VorloStore.hpp"

namespace vorlo {
namespace {}  // namespace

AppFoldersViewModel::AppFoldersViewModel(VorloStore& store, QObject* parent)
    : QObject(parent), store_(store) {
    storeToken_ = store_.subscribe([this] { refresh(); });
    refresh();
}

QString AppFoldersViewModel::chooserTitle() const {
    return QString::fromStdString(AppFoldersPopover::chooserTitle());
}

QString AppFoldersViewModel::chooserPrompt() const {
    return QString::fromStdString(AppFoldersPopover::chooserPrompt());
}

QString AppFoldersViewModel::chooserStartFolder() const {
    return QString::fromStdString(AppFoldersPopover::chooserStartFolder());
}

void AppFoldersViewModel::refresh() {
    const AppFolderSummary summary = store_.appFolderSummary();
    // Only over the listed installed apps, and only when the list comes from
    // more than the built-in folders.
    isShown_ = store_.selectedTab() == VorloStore::Tab::uninstaller &&
               store_.uninstallSection() == UninstallSection::installedApps &&
               !store_.installedApps().empty() && summary.isWorthShowing();
    linkText_ = QString::fromStdString(AppFoldersPopover::linkText(summary));
    // The rows are rebuilt from nothing, so a folder gone from the summary leaves no row behind.
    folders_.clear();
    for (const auto& folder : summary.folders) {
        // A folder may have no path line; its row then carries an empty string.
        const auto path = AppFoldersPopover::pathLine(folder);
        folders_.push_back(QVariantMap{
            {QStringLiteral("id"), QString::fromStdString(folder.id())},
            {QStringLiteral("name"), QString::fromStdString(folder.name)},
            {QStringLiteral("path"), path ? QString::fromStdString(*path) : QString()},
            {QStringLiteral("symbol"), QString::fromStdString(AppFoldersPopover::symbol(folder))},
            {QStringLiteral("count"),
             QString::fromStdString(AppFoldersPopover::countText(folder))}});
    }
    emit changed();
}

void AppFoldersViewModel::popoverOpened() {
    message_.clear();
    emit changed();
}

void AppFoldersViewModel::folderChosen(const QString& path) {
    // An empty path means there is nothing to add, so no task starts and the present message
    // stays.
    if (!path.isEmpty()) {
        // tasks_ is the last member and so is destroyed first, before the background_ and message_
        // that the task uses.
        tasks_.spawn(add(path.toStdString()));
    }
}

// The path is taken by value because the coroutine can outlive its caller's temporary string; a
// reference would dangle after the first suspension.
MainTask<void> AppFoldersViewModel::add(std::string path) {
    const auto message = co_await AppFoldersPopover::add(std::move(path), background_, store_);
    // No message in the result clears the text of an earlier attempt.
    message_ = message ? QString::fromStdString(*message) : QString();
    emit changed();
}

void AppFoldersViewModel::openSettings() {
    // The popover is asked to close before the tab changes, since leaving the uninstaller tab
    // makes isShown false and hides the link.
    emit closeRequested();
    store_.setSelectedTab(VorloStore::Tab::settings);
}

}  // namespace vorlo
