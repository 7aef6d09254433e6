#include "app/Shell/EnabledStateAccessible.hpp"

#include <QtQuick/private/qquickitem_p.h>
#include <QQuickItem>
#include <QQuickWindow>
#include <mutex>

#include "app/Shell/AccessibleExpansion.hpp"
#include "app/Shell/CoverableRegion.hpp"
#include "app/Shell/ShowingStateNotifier.hpp"

namespace vorlo {

EnabledStateAccessible::EnabledStateAccessible(QQuickItem* item) : DistinctActionsAccessible(item) {
    // Once per item, however often it is described anew; an item on its way
    // out has nothing left to announce.
    static const char* const announces = "glimbrookAnnouncesUsability";
    if (beingDestroyed() || item->property(announces).toBool()) {
        return;
    }
    item->setProperty(announces, true);
    QObject::connect(item, &QQuickItem::enabledChanged, item, [item] {
        QAccessible::State changed;
        changed.disabled = true;
        QAccessibleStateChangeEvent event(item, changed);
        QAccessible::updateAccessibility(&event);
    });
    const QAccessible::State described = state();
    ShowingStateNotifier::follow(
        item, QQuickItemPrivate::get(item)->componentComplete
                  ? std::optional<bool>(!described.invisible && !described.offscreen)
                  : std::nullopt);
}

void EnabledStateAccessible::install() {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&EnabledStateAccessible::create); });
}

// Asked first with the item's own class: it answers there for every item Qt
// Quick would describe, so Qt Quick's own description is never made. A region
// that hides what a sheet covers keeps its own description.
QAccessibleInterface* EnabledStateAccessible::create(const QString& className, QObject* object) {
    auto* item = qobject_cast<QQuickItem*>(object);
    if (item == nullptr || className != QLatin1String(object->metaObject()->className()) ||
        qobject_cast<CoverableRegion*>(object) != nullptr ||
        !QQuickItemPrivate::get(item)->isAccessible) {
        return nullptr;
    }
    return new EnabledStateAccessible(item);
}

namespace {

// The item a reader is told has the keyboard: the one it is on, or the
// nearest described item around it. What holds the keyboard only as a scope
// around it (a scrolling area, a panel) does not have it.
const QQuickItem* keyboardHolder(const QQuickItem* item) {
    const QQuickWindow* window = item->window();
    const QQuickItem* holder = window != nullptr ? window->activeFocusItem() : nullptr;
    while (holder != nullptr && !QQuickItemPrivate::get(holder)->isAccessible) {
        holder = holder->parentItem();
    }
    return holder;
}

}  // namespace

QAccessible::State EnabledStateAccessible::state() const {
    QAccessible::State state = DistinctActionsAccessible::state();
    if (beingDestroyed()) {
        return state;
    }
    if (state.focused && keyboardHolder(item()) != item()) {
        state.focused = false;
    }
    if (!item()->isEnabled()) {
        state.disabled = true;
        state.focusable = false;
    }
    if (const auto* expansion = AccessibleExpansion::of(item());
        expansion != nullptr && expansion->enabled()) {
        state.expandable = true;
        state.expanded = expansion->expanded();
        state.collapsed = !expansion->expanded();
    }
    return state;
}

}  // namespace vorlo
