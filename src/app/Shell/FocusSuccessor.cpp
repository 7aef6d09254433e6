/*
 * Remembers the name and focus reason of the last shown Tab stop the window focused. When that
 * control is destroyed, the item tree is searched after each drawn frame until a control of that
 * name turns up, the focus rests on a shown control again, or the frames run out.
 */
#include "app/Shell/FocusSuccessor.hpp"

#include <QQuickWindow>

namespace vorlo {

namespace {

// A list lays its new rows out over a few frames.
constexpr int framesToWait = 10;

bool isShownControl(const QQuickItem* item) {
    return item != nullptr && item->activeFocusOnTab() && item->isVisible() && item->isEnabled();
}

}  // namespace

FocusSuccessor::FocusSuccessor(QQuickItem* parent) : QQuickItem(parent) {}

// Searches depth first in child order, so the first match wins where names repeat. A hidden item
// ends the search of its whole subtree, and an empty name matches nothing.
QQuickItem* FocusSuccessor::successor(QQuickItem* within, const QString& objectName) {
    if (within == nullptr || objectName.isEmpty() || !within->isVisible()) {
        return nullptr;
    }
    const auto children = within->childItems();
    for (QQuickItem* child : children) {
        if (child->objectName() == objectName && isShownControl(child)) {
            return child;
        }
        if (QQuickItem* found = successor(child, objectName)) {
            return found;
        }
    }
    return nullptr;
}

// A control without a focusReason property counts as reached by Tab.
Qt::FocusReason FocusSuccessor::reasonOf(const QQuickItem* control) {
    const QVariant reason = control->property("focusReason");
    return reason.isValid() ? static_cast<Qt::FocusReason>(reason.toInt()) : Qt::TabFocusReason;
}

void FocusSuccessor::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        follow(value.window);
    }
}

void FocusSuccessor::follow(QQuickWindow* window) {
    disconnect(focusWatch_);
    disconnect(goneWatch_);
    disconnect(frameWatch_);
    frameWatch_ = {};
    window_ = window;
    if (window != nullptr) {
        focusWatch_ = connect(window, &QQuickWindow::activeFocusItemChanged, this,
                              &FocusSuccessor::focusMoved);
        focusMoved();
    }
}

void FocusSuccessor::focusMoved() {
    QQuickItem* focused = window_ != nullptr ? window_->activeFocusItem() : nullptr;
    // The scope the focus falls back to as its control goes away is no
    // control: the one that went is still the one watched.
    if (!isShownControl(focused)) {
        return;
    }
    disconnect(goneWatch_);
    name_ = focused->objectName();
    reason_ = reasonOf(focused);
    // A control without a name could not be found again, so its end is not watched.
    if (!name_.isEmpty()) {
        goneWatch_ = connect(focused, &QObject::destroyed, this, &FocusSuccessor::watchedGone);
    }
}

void FocusSuccessor::watchedGone() {
    // A set frameWatch_ means a search is already running; it goes on with the frames it has left.
    if (window_ == nullptr || frameWatch_) {
        return;
    }
    framesLeft_ = framesToWait;
    frameWatch_ = connect(window_, &QQuickWindow::frameSwapped, this, &FocusSuccessor::handOver,
                          Qt::QueuedConnection);
    // An idle window may draw nothing, and the search advances only with frames.
    window_->update();
}

void FocusSuccessor::handOver() {
    if (window_ == nullptr) {
        return;
    }
    QQuickItem* focused = window_->activeFocusItem();
    QQuickItem* next = isShownControl(focused) ? nullptr : successor(window_->contentItem(), name_);
    // Counting down from 10, the tenth fruitless search brings framesLeft_ to 0 and ends the wait.
    if (next != nullptr || isShownControl(focused) || --framesLeft_ <= 0) {
        disconnect(frameWatch_);
        frameWatch_ = {};
        if (next != nullptr) {
            next->forceActiveFocus(reason_);
        }
        return;
    }
    window_->update();
}

}  // namespace vorlo
