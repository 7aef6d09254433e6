#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

namespace vorlo::DesktopHandOffRelay {

// The outcome a desktop hand-off reports on its own thread, brought to the
// GUI thread for `receiver`; nothing once the receiver is gone.
std::function<void(bool taken)> toMainThread(QObject* receiver,
                                             std::function<void(bool taken)> then);

}  // namespace vorlo::DesktopHandOffRelay
