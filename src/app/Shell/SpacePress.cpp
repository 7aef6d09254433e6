/*
 * Sends a Space press and release straight to the button as two synchronous events. The guarded
 * pointer turns null if handling the press deletes the button, and no release is then sent.
 */
#include "app/Shell/SpacePress.hpp"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QQuickItem>

namespace vorlo {

void pressAsSpaceDoes(QQuickItem* button) {
    QPointer<QQuickItem> pressed = button;
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(pressed, &down);
    // The press may have closed what held the button.
    if (pressed != nullptr) {
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(pressed, &up);
    }
}

}  // namespace vorlo
