#include "app/Shell/ReturnPressesButton.hpp"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include "app/Shell/SpacePress.hpp"

namespace vorlo {

void ReturnPressesButton::install() {
    QCoreApplication* application = QCoreApplication::instance();
    if (application != nullptr && application->findChild<ReturnPressesButton*>(
                                      QString(), Qt::FindDirectChildrenOnly) == nullptr) {
        application->installEventFilter(new ReturnPressesButton(application));
    }
}

bool ReturnPressesButton::isReturn(const QKeyEvent& key) {
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The button `receiver` is when it is the window's focused item and a plain
// push button: enabled, shown, keeping no checked state and no list row.
QQuickItem* ReturnPressesButton::focusedButton(QObject* receiver) {
    auto* item = qobject_cast<QQuickItem*>(receiver);
    if (item == nullptr || !item->inherits("QQuickAbstractButton") ||
        item->inherits("QQuickItemDelegate") || item->window() == nullptr ||
        item->window()->activeFocusItem() != item) {
        return nullptr;
    }
    if (!item->isEnabled() || !item->isVisible() || item->property("checkable").toBool()) {
        return nullptr;
    }
    return item;
}

bool ReturnPressesButton::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) {
        return false;
    }
    const auto& key = *static_cast<QKeyEvent*>(event);
    QQuickItem* button = isReturn(key) ? focusedButton(watched) : nullptr;
    if (button == nullptr) {
        return false;
    }
    // The button takes the key: no shortcut runs for it, and it goes no
    // further up to the sheet around the button.
    event->accept();
    if (type == QEvent::KeyPress && !key.isAutoRepeat()) {
        pressAsSpaceDoes(button);
    }
    return true;
}

}  // namespace vorlo
