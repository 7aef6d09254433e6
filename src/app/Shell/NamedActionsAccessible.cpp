#include "app/Shell/NamedActionsAccessible.hpp"

#include <QtGui/private/qaccessiblecache_p.h>
#include <QtQuick/private/qquickitem_p.h>

#include <mutex>

#include "app/Shell/NamedAccessibleAction.hpp"

namespace vorlo {

NamedActionsAccessible::NamedActionsAccessible(QQuickItem* item) : EnabledStateAccessible(item) {}

void NamedActionsAccessible::install() {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&NamedActionsAccessible::create); });
}

QList<NamedAccessibleAction*> NamedActionsAccessible::declaredActions(const QObject* item) {
    return item->findChildren<NamedAccessibleAction*>(QString(), Qt::FindDirectChildrenOnly);
}

// Only for an item Qt Quick would describe (one that takes part in
// accessibility) and that declares actions; every other item keeps the
// description Qt Quick gives it.
QAccessibleInterface* NamedActionsAccessible::create(const QString&, QObject* object) {
    auto* item = qobject_cast<QQuickItem*>(object);
    if (item == nullptr || !QQuickItemPrivate::get(item)->isAccessible ||
        declaredActions(item).isEmpty()) {
        return nullptr;
    }
    return new NamedActionsAccessible(item);
}

// An item may be described before its actions are declared (a screen reader
// hears it as it is being made): that description, without them, is dropped,
// and the next question describes the item with them.
void NamedActionsAccessible::describeWithActions(QObject* object) {
    QAccessibleCache* cache = QAccessibleCache::instance();
    const QAccessible::Id id = object != nullptr ? cache->idForObject(object) : 0;
    if (id != 0 && dynamic_cast<NamedActionsAccessible*>(cache->interfaceForId(id)) == nullptr) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

QList<NamedAccessibleAction*> NamedActionsAccessible::enabledActions() const {
    QList<NamedAccessibleAction*> actions = declaredActions(object());
    actions.removeIf([](const NamedAccessibleAction* action) {
        return !action->enabled() || action->name().isEmpty();
    });
    return actions;
}

QStringList NamedActionsAccessible::actionNames() const {
    QStringList names = EnabledStateAccessible::actionNames();
    for (const NamedAccessibleAction* action : enabledActions()) {
        names.append(action->name());
    }
    return names;
}

void NamedActionsAccessible::doAction(const QString& actionName) {
    for (NamedAccessibleAction* action : enabledActions()) {
        if (action->name() == actionName) {
            emit action->triggered();
            return;
        }
    }
    EnabledStateAccessible::doAction(actionName);
}

// A named action's name is already in the words the user reads.
QString NamedActionsAccessible::localizedActionName(const QString& name) const {
    for (const NamedAccessibleAction* action : enabledActions()) {
        if (action->name() == name) {
            return name;
        }
    }
    return EnabledStateAccessible::localizedActionName(name);
}

}  // namespace vorlo
