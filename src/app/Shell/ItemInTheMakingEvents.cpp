/*
 * Stands between the application's accessibility events and the platform's bridge. An event of one
 * of five kinds is dropped while its Qt Quick item's component is incomplete; the others are
 * passed on.
 */
#include "app/Shell/ItemInTheMakingEvents.hpp"

#include <QtGui/private/qguiapplication_p.h>
#include <QtQuick/private/qquickitem_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QAccessible>
#include <QQuickItem>
#include <mutex>

namespace vorlo {

namespace {

// What an item tells of itself while QML sets it up.
bool tellsOfItsMaking(QAccessible::Event type) {
    switch (type) {
        case QAccessible::NameChanged:
        case QAccessible::DescriptionChanged:
        case QAccessible::ObjectShow:
        case QAccessible::ObjectHide:
        case QAccessible::StateChanged:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Later calls do nothing, since the handler goes in once per process.
void ItemInTheMakingEvents::install() {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installUpdateHandler(&update); });
}

void ItemInTheMakingEvents::update(QAccessibleEvent* event) {
    auto* item = qobject_cast<QQuickItem*>(event->object());
    // item is null for an object that is not a QQuickItem, so its event goes through.
    if (item != nullptr && !QQuickItemPrivate::get(item)->componentComplete &&
        tellsOfItsMaking(event->type())) {
        return;
    }
    // As Qt does where no handler is installed.
    QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration();
    // Without an integration or its accessibility part, the event ends here.
    if (QPlatformAccessibility* accessibility =
            platform != nullptr ? platform->accessibility() : nullptr) {
        accessibility->notifyAccessibilityUpdate(event);
    }
}

}  // namespace vorlo
