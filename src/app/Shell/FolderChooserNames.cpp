/*
 * Gives accessible names to the parts of the toolkit's folder dialog, which it finds by searching
 * the window's overlay. apply() queues the first look, and applyNow() repeats it on a timer until
 * the dialog shows or the tries run out, then names the parts it finds.
 */
#include "app/Shell/FolderChooserNames.hpp"

#include <QAccessible>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <functional>

namespace vorlo {

namespace {

// The first item at or below `item` that `matches`.
QQuickItem* firstBelow(QQuickItem* item, const std::function<bool(QQuickItem*)>& matches) {
    // Parents are tested before their children, so the outermost match on a branch is returned.
    if (matches(item)) {
        return item;
    }
    const auto children = item->childItems();
    for (QQuickItem* child : children) {
        if (QQuickItem* found = firstBelow(child, matches)) {
            return found;
        }
    }
    return nullptr;
}

// The toolkit's folder dialog shown in the window's overlay: the pop-up item
// that holds its list of folders.
QQuickItem* shownFolderDialog(QQuickWindow* window) {
    for (QQuickItem* layer : window->contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay")) {
            continue;
        }
        for (QQuickItem* popup : layer->childItems()) {
            // Other pop-ups share the overlay, so a visible one counts only if it contains the
            // list of folders.
            if (popup->isVisible() && firstBelow(popup, [](QQuickItem* item) {
                                          return item->objectName() ==
                                                 QLatin1String("folderDialogListView");
                                      }) != nullptr) {
                return popup;
            }
        }
    }
    return nullptr;
}

}  // namespace

void FolderChooserNames::apply() {
    // Each call starts again with 20 looks. The first is queued, so it runs from the event loop
    // after the caller has returned.
    attemptsLeft_ = 20;
    QMetaObject::invokeMethod(this, &FolderChooserNames::applyNow, Qt::QueuedConnection);
}

void FolderChooserNames::applyNow() {
    auto* window = qobject_cast<QQuickWindow*>(window_.data());
    QQuickItem* dialog = window != nullptr ? shownFolderDialog(window) : nullptr;
    if (dialog == nullptr) {
        // Counting down before the test gives 19 waits of 50 ms between the 20 looks, just under a
        // second.
        if (--attemptsLeft_ > 0) {
            QTimer::singleShot(50, this, &FolderChooserNames::applyNow);
        }
        return;
    }
    name(dialog, dialogName_);
    QQuickItem* list = firstBelow(dialog, [](QQuickItem* item) {
        return item->objectName() == QLatin1String("folderDialogListView");
    });
    name(list, folderListName_);
    if (list != nullptr) {
        // The role is written as a plain int, the enum's numeric value.
        setAccessible(list, "role", QVariant::fromValue(int(QAccessible::List)));
    }
    name(firstBelow(dialog,
                    [](QQuickItem* item) { return item->inherits("QQuickDialogButtonBox"); }),
         buttonBarName_);
    if (QQuickItem* bar = firstBelow(
            dialog, [](QQuickItem* item) { return item->inherits("QQuickFolderBreadcrumbBar"); })) {
        name(bar, pathBarName_);
        // The up button is read from the bar's own property; if that yields no item, name() gets
        // null and does nothing.
        name(bar->property("upButton").value<QQuickItem*>(), upButtonName_);
    }
}

// Sets the item's accessible name as a view's `Accessible.name` would.
void FolderChooserNames::name(QQuickItem* item, const QString& name) const {
    // Lets callers pass on the result of a search unchecked, and leaves an item as it is when no
    // name was given.
    if (item != nullptr && !name.isEmpty()) {
        setAccessible(item, "name", name);
    }
}

void FolderChooserNames::setAccessible(QQuickItem* item, const char* property,
                                       const QVariant& value) const {
    // The context supplies the imports in which the attached type Accessible is looked up.
    QQmlProperty(item, QStringLiteral("Accessible.") + QLatin1String(property), qmlContext(this))
        .write(value);
}

}  // namespace vorlo
