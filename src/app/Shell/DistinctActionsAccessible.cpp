#include "app/Shell/DistinctActionsAccessible.hpp"

#include <QtQml/private/qqmldata_p.h>
#include <QQuickItem>

namespace vorlo {

DistinctActionsAccessible::DistinctActionsAccessible(QQuickItem* item)
    : QAccessibleQuickItem(item) {}

// Qt Quick marks an object created from QML as deleted before any of its
// destructors runs, and an object deleting its children likewise.
bool DistinctActionsAccessible::beingDestroyed() const {
    return QQmlData::wasDeleted(object());
}

QStringList DistinctActionsAccessible::actionNames() const {
    if (beingDestroyed()) {
        return {};
    }
    QStringList names = QAccessibleQuickItem::actionNames();
    names.removeDuplicates();
    return names;
}

bool DistinctActionsAccessible::isValid() const {
    return !beingDestroyed() && QAccessibleQuickItem::isValid();
}

QAccessible::Role DistinctActionsAccessible::role() const {
    if (!beingDestroyed()) {
        lastRole_ = QAccessibleQuickItem::role();
    }
    return lastRole_;
}

QAccessible::State DistinctActionsAccessible::state() const {
    if (beingDestroyed()) {
        QAccessible::State gone;
        gone.invisible = true;
        return gone;
    }
    QAccessible::State state = QAccessibleQuickItem::state();
    if (!state.invisible && scrolledOutOfView()) {
        state.offscreen = true;
    }
    return state;
}

// Each scroll view around the item clips what it shows to its own bounds,
// whether it draws clipped or lets content slide under what lies above it.
// An item with no area of its own is left as it is: its children may still
// show.
bool DistinctActionsAccessible::scrolledOutOfView() const {
    const QQuickItem* quickItem = item();
    const QRectF drawn = quickItem->mapRectToScene(quickItem->boundingRect());
    if (drawn.isEmpty()) {
        return false;
    }
    for (const QQuickItem* holder = quickItem->parentItem(); holder != nullptr;
         holder = holder->parentItem()) {
        if (holder->inherits("QQuickFlickable") &&
            !holder->mapRectToScene(holder->boundingRect()).intersects(drawn)) {
            return true;
        }
    }
    return false;
}

QString DistinctActionsAccessible::text(QAccessible::Text kind) const {
    return beingDestroyed() ? QString() : QAccessibleQuickItem::text(kind);
}

}  // namespace vorlo
