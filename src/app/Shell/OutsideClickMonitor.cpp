/*
 * Keeps one event filter in step with the item's active flag and scene, and turns the left presses
 * it sees into a signal. Both paths end in watch(), which compares the window wanted now with the
 * one watched.
 */
#include "app/Shell/OutsideClickMonitor.hpp"

#include <QMouseEvent>

namespace vorlo {

OutsideClickMonitor::OutsideClickMonitor(QQuickItem* parent) : QQuickItem(parent) {}

OutsideClickMonitor::~OutsideClickMonitor() {
    // With the flag down, watch() wants no window and so takes the filter off.
    active_ = false;
    watch();
}

void OutsideClickMonitor::setActive(bool active) {
    if (active == active_) {
        return;
    }
    active_ = active;
    watch();
    emit activeChanged();
}

void OutsideClickMonitor::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        watch();
    }
}

// At most one filter, on the window the item is in, and only while active.
void OutsideClickMonitor::watch() {
    QQuickWindow* wanted = active_ ? window() : nullptr;
    if (wanted == watched_) {
        return;
    }
    // A QPointer, so a window destroyed in the meantime reads as null and is not touched.
    if (watched_) {
        watched_->removeEventFilter(this);
    }
    watched_ = wanted;
    if (watched_) {
        watched_->installEventFilter(this);
    }
}

bool OutsideClickMonitor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watched_ && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton) {
            emit pressed(press->scenePosition());
        }
    }
    return false;
}

}  // namespace vorlo
