#include "app/Shell/KeyboardFocusReturn.hpp"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QQuickItem>
#include <QVariant>
#include <memory>

namespace vorlo {

namespace {

// The reason a disabled control had the keyboard for, kept on the control
// until it is enabled again.
const char* const heldFocusReason = "glimbrookHeldFocusReason";

bool isKeyboardReason(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

}  // namespace

void KeyboardFocusReturn::install() {
    QCoreApplication* application = QCoreApplication::instance();
    if (application != nullptr && application->findChild<KeyboardFocusReturn*>(
                                      QString(), Qt::FindDirectChildrenOnly) == nullptr) {
        application->installEventFilter(new KeyboardFocusReturn(application));
    }
}

// Seen before the control takes the focus out, while its own `focusReason`
// still says how it came.
void KeyboardFocusReturn::holdReason(QQuickItem* item, Qt::FocusReason reason) {
    const QVariant had = item->property("focusReason");
    if (item->isEnabled() || reason != Qt::OtherFocusReason || !had.isValid() ||
        !isKeyboardReason(static_cast<Qt::FocusReason>(had.toInt()))) {
        return;
    }
    item->setProperty(heldFocusReason, had);
    // Qt hands the focus back before it tells the item it is enabled: from
    // then on, whatever gives it the focus gives its own reason.
    auto enabled = std::make_shared<QMetaObject::Connection>();
    *enabled = QObject::connect(item, &QQuickItem::enabledChanged, item, [item, enabled] {
        if (item->isEnabled()) {
            item->setProperty(heldFocusReason, QVariant());
            QObject::disconnect(*enabled);
        }
    });
}

// The focus Qt hands back to a control that was disabled arrives as the
// keyboard had given it.
bool KeyboardFocusReturn::giveReasonBack(QQuickItem* item, Qt::FocusReason reason) {
    const QVariant held = item->property(heldFocusReason);
    if (!held.isValid() || reason != Qt::OtherFocusReason) {
        return false;
    }
    item->setProperty(heldFocusReason, QVariant());
    QFocusEvent given(QEvent::FocusIn, static_cast<Qt::FocusReason>(held.toInt()));
    QCoreApplication::sendEvent(item, &given);
    return true;
}

bool KeyboardFocusReturn::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::FocusIn && type != QEvent::FocusOut) {
        return false;
    }
    auto* item = qobject_cast<QQuickItem*>(watched);
    if (item == nullptr) {
        return false;
    }
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (type == QEvent::FocusOut) {
        holdReason(item, reason);
        return false;
    }
    return giveReasonBack(item, reason);
}

}  // namespace vorlo
