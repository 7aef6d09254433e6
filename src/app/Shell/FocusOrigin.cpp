/*
 * Filters the target's focus events to keep the reason of its latest focus, or -1 once the focus
 * leaves, and signals only real changes.
 */
#include "app/Shell/FocusOrigin.hpp"

#include <QFocusEvent>

namespace vorlo {

void FocusOrigin::setTarget(QQuickItem* target) {
    if (target == target_) {
        return;
    }
    if (target_ != nullptr) {
        target_->removeEventFilter(this);
    }
    target_ = target;
    if (target != nullptr) {
        target->installEventFilter(this);
    }
    // A target that already has the focus got it unobserved, so a neutral reason stands in until
    // its next focus event.
    setReason(target != nullptr && target->hasActiveFocus() ? Qt::OtherFocusReason : -1);
    emit targetChanged();
}

bool FocusOrigin::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == target_ && (type == QEvent::FocusIn || type == QEvent::FocusOut)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason) {
            setReason(type == QEvent::FocusIn ? reason : -1);
        }
    }
    // The event is only observed: false lets it go on to the target.
    return false;
}

void FocusOrigin::setReason(int reason) {
    if (reason != reason_) {
        reason_ = reason;
        emit reasonChanged();
    }
}

}  // namespace vorlo
