/*
 * Finds the toolkit's folder dialog by walking the item tree under the window's overlay, then
 * writes accessible names into it and steers Tab through it. While a window is set, its focus
 * changes are recorded, so opened() can remember which control to return to. opened() also
 * installs the key filter and queues applyNow(), which looks again on a timer until the dialog
 * shows or its tries run out. closed() removes the filter and queues giveBack(), which returns the
 * focus to the remembered control if nothing else has claimed it.
 */
#include "app/Shell/FolderChooserAccess.hpp"

#include <QAccessible>
#include <QKeyEvent>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace vorlo {

namespace {

// The first item at or below `item` that `matches`.
QQuickItem* firstBelow(QQuickItem* item, const std::function<bool(QQuickItem*)>& matches) {
    // Depth first, with the item itself tested before its children, so an outer match wins over
    // one nested in it. The item must not be null: the matchers read it straight away.
    if (matches(item)) {
        return item;
    }
    const auto children = item->childItems();
    for (QQuickItem* child : children) {
        if (QQuickItem* found = firstBelow(child, matches)) {
            return found;
        }
    }
    return nullptr;
}

bool isFolderList(const QQuickItem* item) {
    return item->objectName() == QLatin1String("folderDialogListView");
}
bool isPathBar(const QQuickItem* item) {
    // Matched by class name at run time, so the toolkit's private header is not needed. A class of
    // another name simply does not match, and the callers then leave out that part.
    return item->inherits("QQuickFolderBreadcrumbBar");
}
bool isButtonBar(const QQuickItem* item) {
    return item->inherits("QQuickDialogButtonBox");
}

bool inOverlay(const QQuickItem* item) {
    for (; item != nullptr; item = item->parentItem()) {
        if (item->inherits("QQuickOverlay")) {
            return true;
        }
    }
    return false;
}

// The toolkit's folder dialog shown in the window's overlay: the pop-up item
// that holds its list of folders.
QQuickItem* shownFolderDialog(QQuickWindow* window) {
    for (QQuickItem* layer : window->contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay")) {
            continue;
        }
        for (QQuickItem* popup : layer->childItems()) {
            // Being visible is not enough, since other pop-ups live in the same overlay; the list
            // of folders inside tells this one apart.
            if (popup->isVisible() && firstBelow(popup, isFolderList) != nullptr) {
                return popup;
            }
        }
    }
    return nullptr;
}

bool takesFocus(const QQuickItem* item) {
    return item->activeFocusOnTab() && item->isVisible() && item->isEnabled();
}

// The controls at or below `item` that Tab stops at, left to right.
void addStopsInRow(QQuickItem* item, std::vector<QQuickItem*>& stops) {
    std::vector<QQuickItem*> row;
    const std::function<void(QQuickItem*)> collect = [&](QQuickItem* at) {
        // A hidden item hides its children too, so the whole branch is skipped.
        if (!at->isVisible()) {
            return;
        }
        if (takesFocus(at)) {
            row.push_back(at);
        }
        for (QQuickItem* child : at->childItems()) {
            collect(child);
        }
    };
    collect(item);
    // Positions are compared in scene coordinates because the controls may have different parents.
    // Controls found at x 40, 10 and 25 end up as 10, 25, 40; those at the same x keep their tree
    // order. Sorting a separate row leaves the stops gathered earlier in place.
    std::stable_sort(row.begin(), row.end(), [](QQuickItem* a, QQuickItem* b) {
        return a->mapToScene(QPointF()).x() < b->mapToScene(QPointF()).x();
    });
    stops.insert(stops.end(), row.begin(), row.end());
}

bool isTab(const QKeyEvent& key) {
    // Shift+Tab usually arrives as Key_Backtab, so both keys count. With Ctrl or Alt held the key
    // is left to whatever else uses it.
    return (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

}  // namespace

void FolderChooserAccess::setWindow(QWindow* window) {
    if (window == window_) {
        return;
    }
    disconnect(focusWatch_);
    window_ = window;
    if (QQuickWindow* quick = quickWindow()) {
        focusWatch_ = connect(quick, &QQuickWindow::activeFocusItemChanged, this, [this, quick] {
            QQuickItem* focused = quick->activeFocusItem();
            // Items in the overlay are passed over, so the dialog taking the focus does not
            // replace the control that was used before it.
            if (focused != nullptr && focused != quick->contentItem() && !inOverlay(focused)) {
                lastFocused_ = focused;
            }
        });
    }
}

QQuickWindow* FolderChooserAccess::quickWindow() const {
    return qobject_cast<QQuickWindow*>(window_.data());
}

void FolderChooserAccess::opened() {
    opener_ = lastFocused_;
    // The filter goes on the window because key presses reach it before the focused item. The
    // open_ flag keeps a repeated call from installing it again.
    if (!open_ && window_ != nullptr) {
        open_ = true;
        window_->installEventFilter(this);
    }
    // Allows 20 looks with 50 ms between them, so the search gives up after roughly a second.
    attemptsLeft_ = 20;
    QMetaObject::invokeMethod(this, &FolderChooserAccess::applyNow, Qt::QueuedConnection);
}

void FolderChooserAccess::closed() {
    if (open_ && window_ != nullptr) {
        window_->removeEventFilter(this);
    }
    // Must be cleared before giveBack() runs, which does nothing while the dialog counts as open.
    open_ = false;
    // Once the dialog has handed the focus back to the window.
    QMetaObject::invokeMethod(this, &FolderChooserAccess::giveBack, Qt::QueuedConnection);
}

void FolderChooserAccess::giveBack() {
    QQuickWindow* window = quickWindow();
    QQuickItem* opener = opener_.data();
    opener_ = nullptr;
    // By the time this queued call runs the dialog may be open again, or the opener may be gone,
    // hidden, disabled or moved to another window; the focus then stays where it is.
    if (open_ || window == nullptr || opener == nullptr || opener->window() != window ||
        !opener->isVisible() || !opener->isEnabled()) {
        return;
    }
    QQuickItem* focused = window->activeFocusItem();
    if (focused == opener) {
        // As Tab would have: the control shows its ring.
        if (opener->metaObject()->indexOfProperty("focusReason") >= 0) {
            // Written only where the control declares the property, since setProperty() would
            // otherwise add a dynamic one of that name.
            opener->setProperty("focusReason", Qt::TabFocusReason);
        }
    } else if (focused == nullptr || focused == window->contentItem() ||
               !focused->activeFocusOnTab()) {
        opener->forceActiveFocus(Qt::TabFocusReason);
    }
}

// The path bar's controls, the list (one stop, at its current folder) and the
// dialog's buttons, in that order.
std::vector<QQuickItem*> FolderChooserAccess::tabStops(QQuickItem* dialog) const {
    std::vector<QQuickItem*> stops;
    if (QQuickItem* bar = firstBelow(dialog, isPathBar)) {
        addStopsInRow(bar, stops);
    }
    if (QQuickItem* list = firstBelow(dialog, isFolderList); list != nullptr && list->isVisible()) {
        stops.push_back(list);
    }
    if (QQuickItem* buttons = firstBelow(dialog, isButtonBar)) {
        addStopsInRow(buttons, stops);
    }
    return stops;
}

bool FolderChooserAccess::eventFilter(QObject* watched, QEvent* event) {
    QQuickWindow* window = quickWindow();
    // The event type is tested first, as the cast to a key event is valid only for key presses.
    if (event->type() != QEvent::KeyPress || window == nullptr || watched != window ||
        !isTab(*static_cast<QKeyEvent*>(event))) {
        return QObject::eventFilter(watched, event);
    }
    QQuickItem* dialog = shownFolderDialog(window);
    QQuickItem* focused = window->activeFocusItem();
    // Tab is left to the window unless the focus is inside the shown dialog.
    if (dialog == nullptr || focused == nullptr || !dialog->isAncestorOf(focused)) {
        return false;
    }
    const auto& key = *static_cast<QKeyEvent*>(event);
    const bool forward = key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier);
    const std::vector<QQuickItem*> stops = tabStops(dialog);
    if (stops.empty()) {
        return false;
    }
    // The focus may rest on something inside a stop, such as a folder in the list; it then counts
    // as being on that stop.
    const auto at = std::find_if(stops.begin(), stops.end(), [focused](QQuickItem* stop) {
        return stop == focused || stop->isAncestorOf(focused);
    });
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    // Used when the focus is on none of the stops: Tab enters at the first, Shift+Tab at the last.
    std::ptrdiff_t next = forward ? 0 : count - 1;
    if (at != stops.end()) {
        // Going back adds count - 1 rather than subtracting 1, so the remainder is never negative.
        // With 5 stops, back from 0 gives 4 and forward from 4 gives 0.
        next = ((at - stops.begin()) + (forward ? 1 : count - 1)) % count;
    }
    stops[static_cast<size_t>(next)]->forceActiveFocus(forward ? Qt::TabFocusReason
                                                               : Qt::BacktabFocusReason);
    // Consumes the key, so the window does not move the focus a second time.
    return true;
}

void FolderChooserAccess::applyNow() {
    QQuickWindow* window = quickWindow();
    QQuickItem* dialog = window != nullptr ? shownFolderDialog(window) : nullptr;
    if (dialog == nullptr) {
        if (--attemptsLeft_ > 0) {
            QTimer::singleShot(50, this, &FolderChooserAccess::applyNow);
        }
        return;
    }
    name(dialog, dialogName_);
    QQuickItem* list = firstBelow(dialog, isFolderList);
    name(list, folderListName_);
    // The ring and the connection are made once per list, though this runs at each opening. The
    // guarded pointer turns null when the list is destroyed, so a new list is prepared afresh.
    if (list != nullptr && list != preparedList_) {
        preparedList_ = list;
        setAccessible(list, "role", QVariant::fromValue(int(QAccessible::List)));
        addRing(list);
        // Folders come and go as the dialog moves from folder to folder.
        if (auto* folders = list->property("contentItem").value<QQuickItem*>()) {
            connect(folders, &QQuickItem::childrenChanged, this, [this] {
                if (preparedList_ != nullptr) {
                    nameFolders(preparedList_);
                }
            });
        }
    }
    if (list != nullptr) {
        nameFolders(list);
    }
    name(firstBelow(dialog, isButtonBar), buttonBarName_);
    if (QQuickItem* bar = firstBelow(dialog, isPathBar)) {
        name(bar, pathBarName_);
        name(bar->property("upButton").value<QQuickItem*>(), upButtonName_);
    }
}

// The list clips what it holds: its ring lies beside it, over its edge.
void FolderChooserAccess::addRing(QQuickItem* list) const {
    if (listRing_ == nullptr || list->parentItem() == nullptr) {
        return;
    }
    QObject* made = listRing_->beginCreate(qmlContext(this));
    auto* ring = qobject_cast<QQuickItem*>(made);
    if (ring != nullptr) {
        // The two parents differ on purpose: as its QObject parent the list destroys the ring
        // along with itself, while as a visual item the ring is the list's sibling and escapes its
        // clipping.
        ring->setParent(list);
        ring->setParentItem(list->parentItem());
        // Has to come between beginCreate() and completeCreate(), so the required property is set
        // before creation finishes.
        listRing_->setInitialProperties(ring,
                                        {{QStringLiteral("list"), QVariant::fromValue(list)}});
    }
    listRing_->completeCreate();
    if (ring == nullptr) {
        delete made;
    }
}

// Each folder of the list is heard by its name, with the date it was changed
// as its description. The toolkit draws both as labels of their own, which
// a reader would otherwise read apart from their folder: a dialog heard with
// a list of bare dates.
void FolderChooserAccess::nameFolders(QQuickItem* list) const {
    auto* folders = list->property("contentItem").value<QQuickItem*>();
    if (folders == nullptr) {
        return;
    }
    const auto delegates = folders->childItems();
    for (QQuickItem* folder : delegates) {
        const QString fileName = folder->property("fileName").toString();
        name(folder, fileName);
        QStringList details;
        const std::function<void(QQuickItem*)> fold = [&](QQuickItem* at) {
            for (QQuickItem* child : at->childItems()) {
                if (child->inherits("QQuickText")) {
                    const QString shown = child->property("text").toString();
                    // A folder "Music" with the labels "Music" and "yesterday" is named "Music"
                    // and described as "yesterday". Both labels are marked ignored, so neither is
                    // read on its own.
                    if (shown != fileName && !shown.isEmpty()) {
                        details.append(shown);
                    }
                    setAccessible(child, "ignored", true);
                }
                fold(child);
            }
        };
        fold(folder);
        if (!details.isEmpty()) {
            setAccessible(folder, "description", details.join(QStringLiteral(", ")));
        }
    }
}

// Sets the item's accessible name as a view's `Accessible.name` would.
void FolderChooserAccess::name(QQuickItem* item, const QString& name) const {
    // An empty name is not written, so a name left unset does not blank what the item already has.
    if (item != nullptr && !name.isEmpty()) {
        setAccessible(item, "name", name);
    }
}

void FolderChooserAccess::setAccessible(QQuickItem* item, const char* property,
                                        const QVariant& value) const {
    // The attached type Accessible is looked up through the imports of this object's own QML
    // context, so the object has to be created from QML.
    QQmlProperty(item, QStringLiteral("Accessible.") + QLatin1String(property), qmlContext(this))
        .write(value);
}

}  // namespace vorlo
