#include "app/Shell/FocusKeeper.hpp"

#include <QQuickWindow>
#include <algorithm>

#include "app/Shell/FocusSuccessor.hpp"

namespace vorlo {

namespace {

// The focus fell off a control without landing on another: onto nothing,
// the window itself, or one of the items that held the control (the scope it
// returns to as the control goes away).
bool fellFrom(const QQuickItem* focused, const QQuickWindow* window,
              const std::vector<QPointer<QQuickItem>>& holders) {
    return focused == nullptr || focused == window->contentItem() ||
           std::any_of(holders.begin(), holders.end(),
                       [focused](const QPointer<QQuickItem>& holder) { return holder == focused; });
}

}  // namespace

FocusKeeper::FocusKeeper(QQuickItem* parent) : QQuickItem(parent) {}

void FocusKeeper::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        follow(value.window);
    }
}

void FocusKeeper::follow(QQuickWindow* window) {
    disconnect(focusWatch_);
    disconnect(frameWatch_);
    watch(nullptr);
    pending_ = false;
    window_ = window;
    if (window != nullptr) {
        focusWatch_ =
            connect(window, &QQuickWindow::activeFocusItemChanged, this, &FocusKeeper::focusMoved);
        focusMoved();
    }
}

bool FocusKeeper::holds(const QQuickItem* item) const {
    return item != nullptr && region() != nullptr && region()->isAncestorOf(item);
}

void FocusKeeper::focusMoved() {
    QQuickItem* focused = window_ != nullptr ? window_->activeFocusItem() : nullptr;
    if (fellFrom(focused, window_, holders_)) {
        // The control that had it may be on its way out: it is still watched.
        return;
    }
    if (focused->isVisible()) {
        pending_ = false;
    }
    watch(holds(focused) ? focused : nullptr);
}

void FocusKeeper::watch(QQuickItem* item) {
    disconnect(hiddenWatch_);
    disconnect(goneWatch_);
    watched_ = item;
    holders_.clear();
    if (item == nullptr) {
        return;
    }
    for (QQuickItem* above = item->parentItem(); above != nullptr; above = above->parentItem()) {
        holders_.emplace_back(above);
    }
    watchedName_ = item->objectName();
    reason_ = FocusSuccessor::reasonOf(item);
    hiddenWatch_ = connect(item, &QQuickItem::visibleChanged, this, &FocusKeeper::watchedHidden);
    goneWatch_ = connect(item, &QObject::destroyed, this, &FocusKeeper::watchedGone);
}

void FocusKeeper::watchedHidden() {
    if (watched_ == nullptr || watched_->isVisible() || window_ == nullptr) {
        return;
    }
    QQuickItem* focused = window_->activeFocusItem();
    if (focused == watched_ || fellFrom(focused, window_, holders_)) {
        lose();
    }
}

void FocusKeeper::watchedGone() {
    if (window_ != nullptr && fellFrom(window_->activeFocusItem(), window_, holders_)) {
        lose();
    }
}

// What takes the hidden control's place is made in the same turn or the
// next one, and its lists lay out their rows as the window draws: the first
// control is looked for once the window has drawn a frame since.
void FocusKeeper::lose() {
    // A control clicked with the mouse leaves the pointer where it was: the
    // focus follows the next click, and moving it would scroll the page
    // under the pointer.
    if (reason_ == Qt::MouseFocusReason) {
        return;
    }
    pending_ = true;
    if (!frameWatch_ && window_ != nullptr) {
        frameWatch_ = connect(window_, &QQuickWindow::frameSwapped, this, &FocusKeeper::handOver,
                              Qt::QueuedConnection);
        window_->update();
    }
}

bool FocusKeeper::restsOnShownControl() const {
    const QQuickItem* focused = window_->activeFocusItem();
    return !fellFrom(focused, window_, holders_) && focused->isVisible();
}

void FocusKeeper::handOver() {
    disconnect(frameWatch_);
    frameWatch_ = {};
    if (!pending_ || window_ == nullptr) {
        return;
    }
    if (restsOnShownControl()) {
        pending_ = false;
        return;
    }
    // A control made anew (a row of a rebuilt list) keeps it.
    if (QQuickItem* same = FocusSuccessor::successor(region(), watchedName_)) {
        pending_ = false;
        same->forceActiveFocus(reason_);
        return;
    }
    if (QQuickItem* first = firstControl()) {
        pending_ = false;
        first->forceActiveFocus(reason_);
        return;
    }
    // Nothing to press is shown yet (a scan's placeholder): the next frame
    // may bring it.
    frameWatch_ = connect(window_, &QQuickWindow::frameSwapped, this, &FocusKeeper::handOver,
                          Qt::QueuedConnection);
}

QQuickItem* FocusKeeper::firstControl() const {
    QQuickItem* from = region();
    if (from == nullptr || !from->isVisible()) {
        return nullptr;
    }
    // The window's chain runs through every Tab stop and comes round; the
    // first stop met inside is the first one here.
    QQuickItem* firstOutside = nullptr;
    QQuickItem* next = from;
    for (int guard = 0; guard < 100000; ++guard) {
        next = next->nextItemInFocusChain(true);
        if (next == nullptr || next == from || next == firstOutside) {
            return nullptr;
        }
        if (holds(next) && next->isVisible() && next->isEnabled()) {
            return next;
        }
        if (firstOutside == nullptr && !holds(next)) {
            firstOutside = next;
        }
    }
    return nullptr;
}

}  // namespace vorlo
