#include "app/Shell/DistinctActionsAccessible.hpp"

namespace vorlo {

DistinctActionsAccessible::DistinctActionsAccessible(QQuickItem* item)
    : QAccessibleQuickItem(item) {}

QStringList DistinctActionsAccessible::actionNames() const {
    QStringList names = QAccessibleQuickItem::actionNames();
    names.removeDuplicates();
    return names;
}

}  // namespace vorlo
