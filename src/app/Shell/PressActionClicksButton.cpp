#include "app/Shell/PressActionClicksButton.hpp"

#include <QAccessible>
#include <QCoreApplication>
#include <QQuickItem>
#include <mutex>

#include "app/Shell/SpacePress.hpp"

namespace vorlo {

void PressActionClicksButton::install() {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&PressActionClicksButton::watch); });
}

// Asked, for each class an object is made of, whether it brings its own
// description; it never does, and lets the next factory describe the item.
// What it learns is that a button is being described: the button gets its
// watcher. It looks at what the object inherits, not at the class asked
// about: the item is described at its own class, before any base class is
// asked about.
QAccessibleInterface* PressActionClicksButton::watch(const QString&, QObject* object) {
    auto* button = qobject_cast<QQuickItem*>(object);
    if (object->inherits("QQuickAbstractButton") && button != nullptr &&
        button->findChild<PressActionClicksButton*>(QString(), Qt::FindDirectChildrenOnly) ==
            nullptr) {
        new PressActionClicksButton(button);
    }
    return nullptr;
}

PressActionClicksButton::PressActionClicksButton(QQuickItem* button) : QObject(button) {
    button->installEventFilter(this);
    listen();
}

// Answers the press action of the button's Accessible properties. A button
// may get them more than once while it is made (a check box gets a first set
// as it is constructed, and the set the toolkit asks another once the button
// is complete): each new set is answered as it comes.
void PressActionClicksButton::listen() {
    for (QObject* child : parent()->children()) {
        if (child->inherits("QQuickAccessibleAttached")) {
            connect(child, SIGNAL(pressAction()), this, SLOT(press()), Qt::UniqueConnection);
        }
    }
}

bool PressActionClicksButton::eventFilter(QObject* watched, QEvent* event) {
    // A child is not yet whole as it is added: it is looked at once it is.
    if (watched == parent() && event->type() == QEvent::ChildAdded) {
        QMetaObject::invokeMethod(this, &PressActionClicksButton::listen, Qt::QueuedConnection);
    }
    return false;
}

void PressActionClicksButton::press() {
    auto* button = qobject_cast<QQuickItem*>(parent());
    if (button != nullptr && button->isEnabled()) {
        pressAsSpaceDoes(button);
    }
}

}  // namespace vorlo
