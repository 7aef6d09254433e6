#include "app/Shell/CoverableRegion.hpp"

#include <QAccessible>
#include <mutex>

#include "app/Shell/CoverableRegionAccessible.hpp"

namespace vorlo {

CoverableRegion::CoverableRegion(QQuickItem* parent) : QQuickItem(parent) {
    // Qt asks the factories by class name, most derived first, so this one
    // answers for regions before Qt Quick's answers for every item.
    static std::once_flag installed;
    std::call_once(installed,
                   [] { QAccessible::installFactory(&CoverableRegionAccessible::create); });
}

void CoverableRegion::setCovered(bool covered) {
    if (covered == covered_) {
        return;
    }
    covered_ = covered;
    emit coveredChanged();
    if (QAccessible::isActive()) {
        // Screen readers drop or read again the region's whole subtree.
        QAccessibleEvent shown(this, covered ? QAccessible::ObjectHide : QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
        QAccessibleEvent reorder(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reorder);
    }
}

}  // namespace vorlo
