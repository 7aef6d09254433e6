/*
 * Wraps a callback so that it can be called from another thread and still runs in the application
 * object's thread.
 */
#include "app/Shell/DesktopHandOffRelay.hpp"

#include <QCoreApplication>
#include <QMetaObject>

namespace vorlo::DesktopHandOffRelay {

std::function<void(bool taken)> toMainThread(QObject* receiver,
                                             std::function<void(bool taken)> then) {
    return [guard = QPointer<QObject>(receiver), then = std::move(then)](bool taken) {
        // Queued on the application, not the receiver, which may already be gone; the guard is
        // tested when the call runs.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, then, taken] {
                if (guard) {
                    then(taken);
                }
            },
            Qt::QueuedConnection);
    };
}

}  // namespace vorlo::DesktopHandOffRelay
