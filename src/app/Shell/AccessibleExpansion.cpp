#include "app/Shell/AccessibleExpansion.hpp"

#include <QAccessible>
#include <QQuickItem>

namespace vorlo {

AccessibleExpansion::AccessibleExpansion(QObject* parent) : QObject(parent) {}

void AccessibleExpansion::setExpanded(bool expanded) {
    if (expanded == expanded_) {
        return;
    }
    expanded_ = expanded;
    emit expandedChanged();
    announce();
}

void AccessibleExpansion::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    emit enabledChanged();
    announce();
}

const AccessibleExpansion* AccessibleExpansion::of(const QQuickItem* item) {
    return item != nullptr
               ? item->findChild<AccessibleExpansion*>(QString(), Qt::FindDirectChildrenOnly)
               : nullptr;
}

void AccessibleExpansion::announce() {
    auto* item = qobject_cast<QQuickItem*>(parent());
    if (item == nullptr || !QAccessible::isActive()) {
        return;
    }
    QAccessible::State changed;
    changed.expandable = true;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(item, changed);
    QAccessible::updateAccessibility(&event);
}

}  // namespace vorlo
