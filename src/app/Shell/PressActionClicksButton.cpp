#include "app/Shell/PressActionClicksButton.hpp"

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QQuickItem>
#include <mutex>

namespace vorlo {

void PressActionClicksButton::install() {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&PressActionClicksButton::watch); });
}

// Asked, for each class an object is made of, whether it brings its own
// description; it never does, and lets Qt Quick describe the item. What it
// learns is that a button is being described: an item is described only once
// it carries its Accessible properties, which hold the press action.
QAccessibleInterface* PressActionClicksButton::watch(const QString& className, QObject* object) {
    if (className != QLatin1String("QQuickAbstractButton") || object == nullptr ||
        object->findChild<PressActionClicksButton*>(QString(), Qt::FindDirectChildrenOnly) !=
            nullptr) {
        return nullptr;
    }
    auto* button = qobject_cast<QQuickItem*>(object);
    QObject* accessible = accessibleOf(object);
    if (button != nullptr && accessible != nullptr) {
        auto* watcher = new PressActionClicksButton(button);
        QObject::connect(accessible, SIGNAL(pressAction()), watcher, SLOT(press()));
    }
    return nullptr;
}

// The item's Accessible properties: an object that goes with the item, made
// once the item is to be described.
QObject* PressActionClicksButton::accessibleOf(QObject* item) {
    for (QObject* child : item->children()) {
        if (child->inherits("QQuickAccessibleAttached")) {
            return child;
        }
    }
    return nullptr;
}

PressActionClicksButton::PressActionClicksButton(QQuickItem* button) : QObject(button) {}

void PressActionClicksButton::press() {
    QPointer<QQuickItem> button = qobject_cast<QQuickItem*>(parent());
    if (button == nullptr || !button->isEnabled()) {
        return;
    }
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(button, &down);
    if (button != nullptr) {
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(button, &up);
    }
}

}  // namespace vorlo
