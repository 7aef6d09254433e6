#include "app/Shell/DistinctActionsAccessible.hpp"

#include <QtQml/private/qqmldata_p.h>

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
    return QAccessibleQuickItem::state();
}

QString DistinctActionsAccessible::text(QAccessible::Text kind) const {
    return beingDestroyed() ? QString() : QAccessibleQuickItem::text(kind);
}

}  // namespace vorlo
