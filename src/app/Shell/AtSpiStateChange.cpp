#include "app/Shell/AtSpiStateChange.hpp"

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/private/qspiaccessiblebridge_p.h>
#include <qpa/qplatformintegration.h>
#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <optional>

namespace vorlo {

namespace {

// The bridge's own connection to the accessibility bus; none where the
// platform has no AT-SPI bridge or it is not connected.
std::optional<QDBusConnection> atSpiBridgeConnection() {
    QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration();
    auto* bridge = platform != nullptr
                       ? dynamic_cast<QSpiAccessibleBridge*>(platform->accessibility())
                       : nullptr;
    if (bridge == nullptr || !bridge->dBusConnection().isConnected()) {
        return std::nullopt;
    }
    return bridge->dBusConnection();
}

// An AT-SPI object reference: the bus name that serves it and its path.
QVariant atSpiReference(const QDBusConnection& bus, const QString& path) {
    QDBusArgument argument;
    argument.beginStructure();
    argument << bus.baseService() << QDBusObjectPath(path);
    argument.endStructure();
    return QVariant::fromValue(argument);
}

}  // namespace

void AtSpiStateChange::send(QObject* object, QLatin1String state, bool value) {
    QAccessibleInterface* described =
        QAccessible::isActive() ? QAccessible::queryAccessibleInterface(object) : nullptr;
    const std::optional<QDBusConnection> bus = atSpiBridgeConnection();
    if (described == nullptr || !described->isValid() || !bus.has_value()) {
        return;
    }
    // The paths the bridge gives the objects it serves.
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/") +
                         QString::number(QAccessible::uniqueId(described));
    QDBusMessage signal = QDBusMessage::createSignal(
        path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("StateChanged"));
    signal.setArguments({QString(state), int(value), 0,
                         QVariant::fromValue(QDBusVariant(atSpiReference(*bus, path))),
                         atSpiReference(*bus, QStringLiteral("/org/a11y/atspi/accessible/root"))});
    bus->send(signal);
}

}  // namespace vorlo
