#include "app/Shell/AccessibleExpansion.hpp"

#include <QLatin1String>
#include <QQuickItem>

#include "app/Shell/AtSpiStateChange.hpp"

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

// Sent over AT-SPI by hand: the bridge passes no expanded state change on.
// Sent once the change has settled, after the new name the item's label may
// take with it, so a reader that says the item then says its new name. The
// states are the ones the item is read with (see EnabledStateAccessible).
void AccessibleExpansion::announce() {
    if (announcing_) {
        return;
    }
    announcing_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            announcing_ = false;
            QObject* item = parent();
            if (item == nullptr) {
                return;
            }
            AtSpiStateChange::send(item, QLatin1String("expandable"), enabled_);
            AtSpiStateChange::send(item, QLatin1String("expanded"), enabled_ && expanded_);
            AtSpiStateChange::send(item, QLatin1String("collapsed"), enabled_ && !expanded_);
        },
        Qt::QueuedConnection);
}

}  // namespace vorlo
