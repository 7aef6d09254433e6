#include "app/Shell/PressActionClicksButton.hpp"

#include <QtQuick/private/qquickaccessibleattached_p.h>
#include <QAccessible>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <mutex>

#include "app/Shell/SpacePress.hpp"

namespace vorlo {

namespace {

// The MouseArea among the control's own children that takes a click on the
// control's centre, or none.
QQuickItem* clickAreaOf(QQuickItem* control) {
    const QPointF centre(control->width() / 2, control->height() / 2);
    const auto children = control->childItems();
    for (QQuickItem* child : children) {
        if (child->inherits("QQuickMouseArea") &&
            child->contains(child->mapFromItem(control, centre))) {
            return child;
        }
    }
    return nullptr;
}

// A click as the pointer makes it, pressed and released at the area's centre.
void clickAtCentre(QQuickItem* area) {
    const QPointF local(area->width() / 2, area->height() / 2);
    const QPointF scene = area->mapToScene(local);
    const QPointF global = area->window() != nullptr ? area->window()->mapToGlobal(scene) : scene;
    QMouseEvent down(QEvent::MouseButtonPress, local, scene, global, Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(area, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, local, scene, global, Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(area, &up);
}

}  // namespace

void PressActionClicksButton::install() {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&PressActionClicksButton::watch); });
}

// Asked, for each class an object is made of, whether it brings its own
// description; it never does, and lets the next factory describe the item.
// Being asked first, before any description is made, it learns that a control
// is being described: a button gets its watcher, and any other item is looked
// at once it is whole.
QAccessibleInterface* PressActionClicksButton::watch(const QString&, QObject* object) {
    auto* item = qobject_cast<QQuickItem*>(object);
    if (item == nullptr || watched(item)) {
        return nullptr;
    }
    if (object->inherits("QQuickAbstractButton")) {
        new PressActionClicksButton(item, nullptr);
    } else {
        QMetaObject::invokeMethod(
            item, [item] { watchClickArea(item); }, Qt::QueuedConnection);
    }
    return nullptr;
}

bool PressActionClicksButton::watched(QQuickItem* control) {
    return control->findChild<PressActionClicksButton*>(QString(), Qt::FindDirectChildrenOnly) !=
           nullptr;
}

void PressActionClicksButton::watchClickArea(QQuickItem* control) {
    QQuickAccessibleAttached* accessible = QQuickAccessibleAttached::attachedProperties(control);
    if (watched(control) || accessible == nullptr ||
        (accessible->role() != QAccessible::Button && accessible->role() != QAccessible::Link)) {
        return;
    }
    QStringList answered;
    accessible->availableActions(&answered);
    if (answered.contains(QAccessibleActionInterface::pressAction())) {
        return;
    }
    if (QQuickItem* area = clickAreaOf(control)) {
        new PressActionClicksButton(control, area);
    }
}

PressActionClicksButton::PressActionClicksButton(QQuickItem* control, QQuickItem* clickArea)
    : QObject(control), drawnWithClickArea_(clickArea != nullptr), clickArea_(clickArea) {
    control->installEventFilter(this);
    listen();
}

// Answers the press action of the control's Accessible properties. A button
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
    auto* control = qobject_cast<QQuickItem*>(parent());
    if (control == nullptr || !control->isEnabled()) {
        return;
    }
    if (!drawnWithClickArea_) {
        pressAsSpaceDoes(control);
    } else if (clickArea_ != nullptr && clickArea_->isEnabled() && clickArea_->isVisible()) {
        clickAtCentre(clickArea_);
    }
}

}  // namespace vorlo
