#include "app/Shell/FocusTrap.hpp"

#include <QKeyEvent>
#include <QQuickWindow>
#include <algorithm>
#include <map>
#include <vector>

namespace vorlo {

namespace {

// The traps open now, the one opened last on top: only that one holds the
// keyboard. (Items live on the main thread only.)
std::vector<FocusTrap*>& openTraps() {
    static std::vector<FocusTrap*> traps;
    return traps;
}

FocusTrap* topTrap() {
    return openTraps().empty() ? nullptr : openTraps().back();
}

// Menus and pop-up lists lie in the window's overlay and keep their own keys.
bool inPopup(const QQuickItem* item) {
    for (; item != nullptr; item = item->parentItem()) {
        if (item->inherits("QQuickOverlay")) {
            return true;
        }
    }
    return false;
}

// The pop-up open in the window's overlay, if any: a body drawn as a pop-up
// (a sheet's card) holds the keyboard itself once it has the focus.
QQuickItem* openPopup(const QQuickWindow* window) {
    for (QQuickItem* layer : window->contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay")) {
            continue;
        }
        const auto popups = layer->childItems();
        for (auto it = popups.rbegin(); it != popups.rend(); ++it) {
            if ((*it)->inherits("QQuickPopupItem") && (*it)->isVisible()) {
                return *it;
            }
        }
    }
    return nullptr;
}

bool isTabKey(const QKeyEvent& key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        return false;
    }
    return key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
}

// The last control of each window that had the focus outside its pop-ups: a
// body drawn as a pop-up may take the focus before its trap opens, and the
// trap then still knows where the focus came from.
std::map<const QQuickWindow*, QPointer<QQuickItem>>& lastFocused() {
    static std::map<const QQuickWindow*, QPointer<QQuickItem>> items;
    return items;
}

void followFocus(QQuickWindow* window) {
    if (window == nullptr || lastFocused().count(window) != 0) {
        return;
    }
    lastFocused()[window] = window->activeFocusItem();
    QObject::connect(window, &QQuickWindow::activeFocusItemChanged, window, [window] {
        QQuickItem* focused = window->activeFocusItem();
        if (focused != nullptr && focused != window->contentItem() && !inPopup(focused)) {
            lastFocused()[window] = focused;
        }
    });
    QObject::connect(window, &QObject::destroyed, [window] { lastFocused().erase(window); });
}

bool canTakeFocus(const QQuickItem* item, const QQuickWindow* window) {
    return item != nullptr && item->window() == window && item->isVisible() && item->isEnabled();
}

}  // namespace

// Gives the focus to `back` (else the window's first control), unless a layer
// still open holds the keyboard: then that layer takes it.
void FocusTrap::giveBack(QQuickWindow* window, QQuickItem* back) {
    if (window == nullptr) {
        return;
    }
    if (!canTakeFocus(back, window)) {
        back = window->contentItem()->nextItemInFocusChain(true);
    }
    FocusTrap* above = topTrap();
    if (above != nullptr && above->watched_ == window) {
        if (!above->holds(back)) {
            above->takeFocus();
            return;
        }
    }
    if (canTakeFocus(back, window)) {
        back->forceActiveFocus(Qt::OtherFocusReason);
    }
}

FocusTrap::FocusTrap(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemIsFocusScope);
}

FocusTrap::~FocusTrap() {
    close();
}

void FocusTrap::setActive(bool active) {
    if (active == active_) {
        return;
    }
    active_ = active;
    emit activeChanged();
    if (active_) {
        open();
    } else {
        close();
    }
}

void FocusTrap::setFallbackFocus(QQuickItem* item) {
    if (item == fallback_) {
        return;
    }
    fallback_ = item;
    emit fallbackFocusChanged();
}

void FocusTrap::componentComplete() {
    QQuickItem::componentComplete();
    followFocus(window());
    open();
}

void FocusTrap::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        followFocus(value.window);
        if (value.window == nullptr) {
            close();
        } else {
            open();
        }
    }
}

bool FocusTrap::holds(const QQuickItem* item) const {
    return item != nullptr && (item == this || isAncestorOf(item));
}

QQuickItem* FocusTrap::stopAfter(QQuickItem* from, bool forward) const {
    // The window's chain runs through every Tab stop and comes round; the
    // first stop met inside is the next one here.
    QQuickItem* firstOutside = nullptr;
    QQuickItem* next = from;
    for (int guard = 0; guard < 100000; ++guard) {
        next = next->nextItemInFocusChain(forward);
        if (next == nullptr || next == from || next == firstOutside) {
            return nullptr;
        }
        if (next != this && holds(next)) {
            return next;
        }
        if (firstOutside == nullptr) {
            firstOutside = next;
        }
    }
    return nullptr;
}

void FocusTrap::takeFocus() {
    QQuickItem* focused = window() != nullptr ? window()->activeFocusItem() : nullptr;
    // A body drawn as a pop-up holds the keyboard itself.
    if (!open_ || window() == nullptr || holds(focused) || inPopup(focused)) {
        return;
    }
    if (QQuickItem* first = stopAfter(this, true)) {
        first->forceActiveFocus(Qt::TabFocusReason);
    } else if (QQuickItem* popup = openPopup(window())) {
        popup->forceActiveFocus(Qt::OtherFocusReason);
    } else {
        forceActiveFocus(Qt::OtherFocusReason);
    }
}

void FocusTrap::open() {
    if (open_ || !active_ || !isComponentComplete() || window() == nullptr) {
        return;
    }
    open_ = true;
    watched_ = window();
    followFocus(watched_);
    QQuickItem* focused = watched_->activeFocusItem();
    if (focused == nullptr || inPopup(focused) || holds(focused)) {
        focused = lastFocused()[watched_];
    }
    opener_ = holds(focused) ? nullptr : focused;
    watched_->installEventFilter(this);
    openTraps().push_back(this);
    // The body may still pick its own first control while it is being made.
    QMetaObject::invokeMethod(this, &FocusTrap::takeFocus, Qt::QueuedConnection);
}

void FocusTrap::close() {
    if (!open_) {
        return;
    }
    open_ = false;
    auto& traps = openTraps();
    traps.erase(std::remove(traps.begin(), traps.end(), this), traps.end());
    if (watched_ == nullptr) {
        return;
    }
    watched_->removeEventFilter(this);
    FocusTrap* above = topTrap();
    if (above != nullptr && above->watched_ == watched_ &&
        (above->opener_ == nullptr || holds(above->opener_))) {
        // A layer opened from this one (a clean's outcome over its sheet)
        // gives the focus back where this one came from.
        above->opener_ = opener_;
    }
    // The focus moves once the closing is over: the layer may be going with
    // its window, whose items must not be walked then.
    QMetaObject::invokeMethod(
        watched_,
        [window = watched_, opener = opener_, fallback = fallback_] {
            giveBack(window, canTakeFocus(opener, window) ? opener.data() : fallback.data());
        },
        Qt::QueuedConnection);
    watched_ = nullptr;
}

bool FocusTrap::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || watched != watched_ || topTrap() != this ||
        !isTabKey(*static_cast<QKeyEvent*>(event))) {
        return QQuickItem::eventFilter(watched, event);
    }
    const auto& key = *static_cast<QKeyEvent*>(event);
    QQuickItem* focused = watched_->activeFocusItem();
    if (inPopup(focused)) {
        return false;
    }
    const bool forward = key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier);
    QQuickItem* from = holds(focused) ? focused : this;
    if (QQuickItem* next = stopAfter(from, forward)) {
        next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    } else if (QQuickItem* popup = openPopup(watched_)) {
        // The body opened as a pop-up after the sheet took the focus.
        popup->forceActiveFocus(Qt::OtherFocusReason);
        return false;
    } else if (!holds(focused)) {
        forceActiveFocus(Qt::OtherFocusReason);
    }
    return true;
}

}  // namespace vorlo
