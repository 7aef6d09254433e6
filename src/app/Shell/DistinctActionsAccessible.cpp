#include "app/Shell/DistinctActionsAccessible.hpp"

#include <QtQuick/private/qquickitem_p.h>

#include <QQuickItem>
#include <mutex>

#include "app/Shell/CoverableRegion.hpp"

namespace vorlo {

DistinctActionsAccessible::DistinctActionsAccessible(QQuickItem* item)
    : QAccessibleQuickItem(item) {}

void DistinctActionsAccessible::install() {
    static std::once_flag installed;
    std::call_once(installed,
                   [] { QAccessible::installFactory(&DistinctActionsAccessible::create); });
}

// Asked with the item's own class before Qt Quick is asked with its base
// class, so it answers for every item Qt Quick would describe. A region that
// hides what a sheet covers keeps its own description.
QAccessibleInterface* DistinctActionsAccessible::create(const QString& className, QObject* object) {
    auto* item = qobject_cast<QQuickItem*>(object);
    if (item == nullptr || className != QLatin1String(object->metaObject()->className()) ||
        qobject_cast<CoverableRegion*>(object) != nullptr ||
        !QQuickItemPrivate::get(item)->isAccessible) {
        return nullptr;
    }
    return new DistinctActionsAccessible(item);
}

QStringList DistinctActionsAccessible::actionNames() const {
    QStringList names = QAccessibleQuickItem::actionNames();
    names.removeDuplicates();
    return names;
}

}  // namespace vorlo
