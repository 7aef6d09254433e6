#include "app/Shell/FocusTrap.hpp"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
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

// The control of each window the user pressed last, while the focus has not
// moved since: a click on a control that takes no focus from the pointer (a
// sidebar row) opens a layer all the same, and the focus comes back to it.
std::map<const QQuickWindow*, QPointer<QQuickItem>>& lastPressed() {
    static std::map<const QQuickWindow*, QPointer<QQuickItem>> items;
    return items;
}

// The item a press at `scenePos` goes to: the topmost one under it that
// takes the pointer's presses.
QQuickItem* pressTargetAt(QQuickItem* item, const QPointF& scenePos) {
    if (!item->isVisible() || !item->isEnabled()) {
        return nullptr;
    }
    const QPointF local = item->mapFromScene(scenePos);
    if (item->clip() && !item->contains(local)) {
        return nullptr;
    }
    auto children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (QQuickItem* found = pressTargetAt(*it, scenePos)) {
            return found;
        }
    }
    const bool takesPresses = (item->acceptedMouseButtons() & Qt::LeftButton) != 0;
    return takesPresses && item->contains(local) ? item : nullptr;
}

// Notes the control each press lands on (the Tab stop that holds the item
// taking the press) before the press is delivered.
class PressedControlWatcher : public QObject {
  public:
    explicit PressedControlWatcher(QQuickWindow* window) : QObject(window), window_(window) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::MouseButtonPress) {
            const auto* press = static_cast<QMouseEvent*>(event);
            QQuickItem* control = pressTargetAt(window_->contentItem(), press->scenePosition());
            while (control != nullptr && !control->activeFocusOnTab()) {
                control = control->parentItem();
            }
            lastPressed()[window_] = control;
        }
        return false;
    }

  private:
    QQuickWindow* window_;
};

// The focus rests on no control: on nothing, on the window itself, or on
// something Tab never stops at (a layer, a focus scope). Menus keep theirs.
bool restsOnNoControl(const QQuickWindow* window) {
    const QQuickItem* focused = window->activeFocusItem();
    return focused == nullptr || focused == window->contentItem() ||
           (!focused->activeFocusOnTab() && !inPopup(focused));
}

// The control of each window a layer gave the focus to while the window was
// not active (a window manager activates a window a moment after it shows,
// and after another window): Qt hands it the focus as the window becomes
// active, but as the window's focus, without the ring Tab's focus shows.
std::map<const QQuickWindow*, QPointer<QQuickItem>>& givenWhileInactive() {
    static std::map<const QQuickWindow*, QPointer<QQuickItem>> items;
    return items;
}

// The give-back each window is to make, from the moment a layer closes until
// the focus is back: the control it goes to, and the wait for something that
// can take it, once there is one.
struct PendingGiveBack {
    QPointer<QQuickItem> opener;
    QMetaObject::Connection wait;
    // Which closing made it: a later one, or a layer that took it over,
    // leaves an earlier closing nothing to give back.
    unsigned closing = 0;
};

std::map<const QQuickWindow*, PendingGiveBack>& pendingGiveBacks() {
    static std::map<const QQuickWindow*, PendingGiveBack> giveBacks;
    return giveBacks;
}

// The window stops waiting to give the focus back.
void stopGivingBack(const QQuickWindow* window) {
    auto& giveBacks = pendingGiveBacks();
    if (const auto pending = giveBacks.find(window); pending != giveBacks.end()) {
        QObject::disconnect(pending->second.wait);
        giveBacks.erase(pending);
    }
}

// The focus rests on the window itself or on a scope Tab never stops at (a
// layer that closed hands it to the scope around it): that is no control a
// layer opening now was opened from.
bool restsOnScope(const QQuickWindow* window, const QQuickItem* focused) {
    return focused == window->contentItem() ||
           (focused->flags() & QQuickItem::ItemIsFocusScope && !focused->activeFocusOnTab());
}

// The control shows its ring, as where Tab moved the focus onto it.
void showRing(QQuickItem* control) {
    if (control->metaObject()->indexOfProperty("focusReason") >= 0) {
        control->setProperty("focusReason", Qt::TabFocusReason);
    }
}

// Gives the control the focus as Tab would: its ring shows, at once or, in a
// window that is not active yet, once it is.
void giveFocus(QQuickItem* control) {
    control->forceActiveFocus(Qt::TabFocusReason);
    if (QQuickWindow* window = control->window(); window != nullptr && !window->isActive()) {
        givenWhileInactive()[window] = control;
    }
}

// The control a layer gave the focus to while the window was not active
// shows its ring once Qt hands it the focus with the window.
void showRingOnceActive(QQuickWindow* window) {
    const auto given = givenWhileInactive().find(window);
    QQuickItem* focused = window->activeFocusItem();
    if (!window->isActive() || given == givenWhileInactive().end() || focused == nullptr) {
        return;
    }
    if (focused == given->second) {
        showRing(focused);
    }
    givenWhileInactive().erase(given);
}

// The window became active: where the focus rests on no control (a layer
// could not give it while the window was not active), the layer on top takes
// it, once Qt has handed the window's focus back.
void focusOnceActive(QQuickWindow* window) {
    QMetaObject::invokeMethod(
        window,
        [window] {
            FocusTrap* top = topTrap();
            if (window->isActive() && restsOnNoControl(window) && top != nullptr &&
                top->window() == window) {
                top->takeFocus();
            }
        },
        Qt::QueuedConnection);
}

// Qt tells screen readers of no focus that a pop-up's own body takes (a
// sheet drawn as a pop-up that holds the keyboard itself): told here, the
// sheet is heard as it opens, as the dialog it is, by its name and lines, and
// not the control behind it that had the focus last. (Menus tell of their
// items themselves.)
void tellFocusedPopup(QQuickItem* focused) {
    if (focused == nullptr || !focused->inherits("QQuickPopupItem") || !QAccessible::isActive()) {
        return;
    }
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(focused);
    if (heard == nullptr || heard->role() != QAccessible::Dialog) {
        return;
    }
    QAccessibleEvent event(focused, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

void followFocus(QQuickWindow* window) {
    if (window == nullptr || lastFocused().count(window) != 0) {
        return;
    }
    lastFocused()[window] = window->activeFocusItem();
    QObject::connect(window, &QQuickWindow::activeFocusItemChanged, window, [window] {
        QQuickItem* focused = window->activeFocusItem();
        if (focused != nullptr && !restsOnScope(window, focused) && !inPopup(focused)) {
            lastFocused()[window] = focused;
            lastPressed()[window] = nullptr;
        }
        tellFocusedPopup(focused);
        showRingOnceActive(window);
    });
    QObject::connect(window, &QWindow::activeChanged, window, [window] {
        showRingOnceActive(window);
        focusOnceActive(window);
    });
    window->installEventFilter(new PressedControlWatcher(window));
    QObject::connect(window, &QObject::destroyed, [window] {
        lastFocused().erase(window);
        lastPressed().erase(window);
        givenWhileInactive().erase(window);
        pendingGiveBacks().erase(window);
    });
}

bool canTakeFocus(const QQuickItem* item, const QQuickWindow* window) {
    return item != nullptr && item->window() == window && item->isVisible() && item->isEnabled();
}

// The control `item` stands for: itself when Tab stops on it, else the first
// Tab stop inside it.
QQuickItem* controlIn(QQuickItem* item, const QQuickWindow* window) {
    if (!canTakeFocus(item, window)) {
        return nullptr;
    }
    if (item->activeFocusOnTab()) {
        return item;
    }
    QQuickItem* next = item->nextItemInFocusChain(true);
    return next != nullptr && item->isAncestorOf(next) && canTakeFocus(next, window) ? next
                                                                                     : nullptr;
}

// The control `opener` stands for: itself (also where Tab does not stop, as
// at a tile the arrow keys reach), unless it is a scope (a layer's, the
// launch intro's): then the first control inside it.
QQuickItem* openerControl(QQuickItem* opener, const QQuickWindow* window) {
    if (canTakeFocus(opener, window) &&
        (opener->activeFocusOnTab() || !(opener->flags() & QQuickItem::ItemIsFocusScope))) {
        return opener;
    }
    return controlIn(opener, window);
}

}  // namespace

// Gives the focus back to the control `opener` stands for; where it is gone,
// to the first control of `fallback`, else of the window; unless a layer
// still open holds the keyboard: then that layer takes it. False where
// nothing can take it yet: a page given as the fallback is still coming back
// (a rescan after a clean hides its rows and disables its controls), and the
// focus stays off the rest of the window meanwhile.
bool FocusTrap::giveBack(QQuickWindow* window, QPointer<QQuickItem> opener,
                         QPointer<QQuickItem> fallback) {
    if (window == nullptr) {
        return true;
    }
    QQuickItem* back = openerControl(opener, window);
    if (back == nullptr) {
        back = controlIn(fallback, window);
    }
    if (back == nullptr && fallback == nullptr) {
        QQuickItem* first = window->contentItem()->nextItemInFocusChain(true);
        back = first != window->contentItem() ? controlIn(first, window) : nullptr;
    }
    FocusTrap* above = topTrap();
    if (above != nullptr && above->watched_ == window && !above->holds(back)) {
        above->takeFocus();
        return true;
    }
    if (back == nullptr) {
        return false;
    }
    // As Tab would: the control shows its ring.
    giveFocus(back);
    return true;
}

// Gives the focus back now or, where nothing can take it yet, as soon as
// something can: each frame the window draws shows a change (rows and
// controls coming back, however long that takes), and the focus goes back
// on the first one where it can, while it still rests on no control.
void FocusTrap::giveBackOnceShown(QQuickWindow* window, QPointer<QQuickItem> opener,
                                  QPointer<QQuickItem> fallback) {
    stopGivingBack(window);
    if (giveBack(window, opener, fallback)) {
        return;
    }
    PendingGiveBack& pending = pendingGiveBacks()[window];
    QObject::disconnect(pending.wait);
    pending.opener = opener;
    pending.wait = QObject::connect(
        window, &QQuickWindow::afterAnimating, window,
        [window, opener, fallback] {
            if (!restsOnNoControl(window) || giveBack(window, opener, fallback)) {
                stopGivingBack(window);
            }
        },
        Qt::QueuedConnection);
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

void FocusTrap::setFirstControl(QQuickItem* item) {
    if (item == first_) {
        return;
    }
    disconnect(firstEnabled_);
    disconnect(firstVisible_);
    first_ = item;
    if (item != nullptr) {
        // Looked at once the change is over: the item may take the focus
        // back by itself as it is enabled again.
        firstEnabled_ = connect(item, &QQuickItem::enabledChanged, this,
                                &FocusTrap::offerFirstControl, Qt::QueuedConnection);
        firstVisible_ = connect(item, &QQuickItem::visibleChanged, this,
                                &FocusTrap::offerFirstControl, Qt::QueuedConnection);
    }
    emit firstControlChanged();
    offerFirstControl();
}

// The first control takes the focus once it can, while this layer holds the
// keyboard and the focus rests on no control, and shows its ring as Tab's
// focus would (also where it took the focus back by itself).
void FocusTrap::offerFirstControl() {
    if (!open_ || watched_ == nullptr || topTrap() != this || !canTakeFocus(first_, watched_)) {
        return;
    }
    QQuickItem* focused = watched_->activeFocusItem();
    if (focused == first_) {
        showRing(first_);
    } else if (!inPopup(focused) && (restsOnNoControl(watched_) || !holds(focused))) {
        giveFocus(first_);
    }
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
    if (!open_ || window() == nullptr || inPopup(focused)) {
        return;
    }
    if (canTakeFocus(first_, window()) &&
        !(holds(focused) && focused != this && focused->activeFocusOnTab())) {
        giveFocus(first_);
        return;
    }
    if (holds(focused)) {
        return;
    }
    if (QQuickItem* first = stopAfter(this, true)) {
        giveFocus(first);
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
    if (const auto pending = pendingGiveBacks().find(watched_);
        pending != pendingGiveBacks().end() &&
        (focused == nullptr || restsOnScope(watched_, focused))) {
        // The layer closed before this one (a sheet whose confirmation
        // starts the clean this outcome shows) could not give the focus
        // back yet: this one gives it there as it closes.
        focused = pending->second.opener;
        stopGivingBack(watched_);
    } else if (focused == nullptr || inPopup(focused) || holds(focused) ||
               (restsOnScope(watched_, focused) && lastFocused()[watched_] != nullptr)) {
        // Nor is a scope, once a control has had the focus: a pop-up that
        // closed as it started this layer's work (the Overview's question
        // before its clean) left the focus on the window, a control disabled
        // as a clean starts on the scope around it.
        focused = lastFocused()[watched_];
    }
    // A control clicked since the focus last moved opened the layer.
    if (QQuickItem* pressed = lastPressed()[watched_]; pressed != nullptr && !inPopup(pressed)) {
        focused = pressed;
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
    // its window, whose items must not be walked then. The fallback is read
    // then too: what the closing shows may only be made by then (the main
    // window's content as onboarding ends). A layer opening meanwhile takes
    // the give-back over.
    static unsigned closings = 0;
    stopGivingBack(watched_);
    pendingGiveBacks()[watched_] = {opener_, {}, ++closings};
    QMetaObject::invokeMethod(
        watched_,
        [window = watched_, opener = opener_, fallback = fallback_,
         layer = QPointer<FocusTrap>(this), closing = closings] {
            const auto pending = pendingGiveBacks().find(window);
            if (pending == pendingGiveBacks().end() || pending->second.closing != closing) {
                return;
            }
            giveBackOnceShown(
                window, opener,
                layer != nullptr && layer->fallback_ != nullptr ? layer->fallback_ : fallback);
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
