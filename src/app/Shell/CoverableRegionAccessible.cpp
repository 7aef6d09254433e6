/*
 * Describes a coverable region to assistive technology, working everything out from the live item
 * at each call and storing nothing but a guarded pointer to it. Being covered, or having lost the
 * item, empties the child list and marks the state invisible and offscreen. The child queries all
 * go through the one list that `children` builds, so count, index and lookup agree as long as the
 * items do not change between calls.
 */
#include "app/Shell/CoverableRegionAccessible.hpp"

#include <QQuickWindow>
#include <functional>

#include "app/Shell/CoverableRegion.hpp"

namespace vorlo {

CoverableRegionAccessible::CoverableRegionAccessible(CoverableRegion* region)
    : QAccessibleObject(region), region_(region) {}

QAccessibleInterface* CoverableRegionAccessible::create(const QString& className, QObject* object) {
    // Qt calls the factory for each class name up the object's inheritance chain, so a null answer
    // lets another factory describe the object.
    if (className != QLatin1String(CoverableRegion::staticMetaObject.className())) {
        return nullptr;
    }
    auto* region = qobject_cast<CoverableRegion*>(object);
    return region != nullptr ? new CoverableRegionAccessible(region) : nullptr;
}

bool CoverableRegionAccessible::covered() const {
    // A region already destroyed counts as covered, which lets callers skip the item without a
    // check of their own.
    return region_ == nullptr || region_->covered();
}

QWindow* CoverableRegionAccessible::window() const {
    return region_ != nullptr ? region_->window() : nullptr;
}

QRect CoverableRegionAccessible::rect() const {
    QQuickWindow* window = region_ != nullptr ? region_->window() : nullptr;
    if (window == nullptr) {
        return {};
    }
    // Accessibility wants screen coordinates: the item's bounds are mapped to the scene first,
    // then the corner from the window to the screen.
    const QRectF scene = region_->mapRectToScene(region_->boundingRect());
    return {window->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize()};
}

QAccessibleInterface* CoverableRegionAccessible::parent() const {
    if (region_ == nullptr) {
        return nullptr;
    }
    QQuickWindow* window = region_->window();
    QQuickItem* root = window != nullptr ? window->contentItem() : nullptr;
    for (QQuickItem* item = region_->parentItem(); item != nullptr; item = item->parentItem()) {
        if (item == root) {
            // The content item stands for the window itself, so the window's interface is the
            // parent here.
            return QAccessible::queryAccessibleInterface(window);
        }
        if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item)) {
            return accessible;
        }
    }
    return nullptr;
}

QList<QAccessibleInterface*> CoverableRegionAccessible::children() const {
    QList<QAccessibleInterface*> found;
    if (covered()) {
        return found;
    }
    const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        const auto childItems = item->childItems();
        for (QQuickItem* child : childItems) {
            if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(child)) {
                found.append(accessible);
            } else {
                // An item without an interface is replaced by its descendants at the same place;
                // below an item that has one the walk stops, since that interface lists its own
                // children.
                collect(child);
            }
        }
    };
    collect(region_);
    return found;
}

QAccessibleInterface* CoverableRegionAccessible::child(int index) const {
    // `value` gives null for an index out of range, where `at` would assert.
    return children().value(index);
}

int CoverableRegionAccessible::childCount() const {
    return static_cast<int>(children().size());
}

int CoverableRegionAccessible::indexOfChild(const QAccessibleInterface* child) const {
    return static_cast<int>(children().indexOf(const_cast<QAccessibleInterface*>(child)));
}

QString CoverableRegionAccessible::text(QAccessible::Text) const {
    return {};
}

QAccessible::Role CoverableRegionAccessible::role() const {
    return QAccessible::Pane;
}

QAccessible::State CoverableRegionAccessible::state() const {
    QAccessible::State state;
    QQuickWindow* window = region_ != nullptr ? region_->window() : nullptr;
    // The order matters: a null region gives a null window, so the later terms never dereference
    // it.
    state.invisible = covered() || window == nullptr || !window->isVisible() ||
                      !region_->isVisible() || qFuzzyIsNull(region_->opacity());
    state.offscreen = covered();
    return state;
}

}  // namespace vorlo
