/*
 * Position signals from the view's content item become queued restacking passes. setView attaches
 * to the content item and watchRows to its children, and both lead to scheduleRestack, which posts
 * restack to the event loop. restack compares the stacking order with the drawn order and rewrites
 * it only when they differ.
 */
#include "app/Lists/AccessibleRowOrder.hpp"

#include <QAccessible>
#include <algorithm>

namespace vorlo {

AccessibleRowOrder::AccessibleRowOrder(QObject* parent) : QObject(parent) {}

void AccessibleRowOrder::setView(QQuickItem* view) {
    if (view == view_) {
        return;
    }
    // content_ is a QPointer, so it is null here if the old content item is already destroyed.
    if (content_) {
        disconnect(content_, nullptr, this, nullptr);
        for (QQuickItem* row : content_->childItems()) {
            disconnect(row, nullptr, this, nullptr);
        }
    }
    view_ = view;
    content_ = view ? view->property("contentItem").value<QQuickItem*>() : nullptr;
    if (content_) {
        connect(content_, &QQuickItem::childrenChanged, this, [this] {
            watchRows();
            scheduleRestack();
        });
        watchRows();
        scheduleRestack();
    }
    emit viewChanged();
}

void AccessibleRowOrder::watchRows() {
    for (QQuickItem* row : content_->childItems()) {
        // Once per row: a connection made before is replaced, not doubled.
        disconnect(row, nullptr, this, nullptr);
        connect(row, &QQuickItem::yChanged, this, &AccessibleRowOrder::scheduleRestack);
        connect(row, &QQuickItem::xChanged, this, &AccessibleRowOrder::scheduleRestack);
    }
}

// Rows move a frame at a time while they animate: one pass once the frame's
// changes are in.
void AccessibleRowOrder::scheduleRestack() {
    if (!pending_) {
        pending_ = true;
        QMetaObject::invokeMethod(this, &AccessibleRowOrder::restack, Qt::QueuedConnection);
    }
}

void AccessibleRowOrder::restack() {
    pending_ = false;
    if (!content_) {
        return;
    }
    const QList<QQuickItem*> stacked = content_->childItems();
    QList<QQuickItem*> drawn = stacked;
    // Rows at the same spot keep their present order, so a tie alone never causes a restack.
    std::stable_sort(drawn.begin(), drawn.end(), [](const QQuickItem* a, const QQuickItem* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    if (drawn == stacked) {
        return;
    }
    // Working from the front, each row goes right after its predecessor. Stacked A, B, C but drawn
    // B, C, A: C stays after B, then A moves after C.
    for (qsizetype i = 1; i < drawn.size(); ++i) {
        drawn[i]->stackAfter(drawn[i - 1]);
    }
    if (QAccessible::isActive() && view_) {
        QAccessibleEvent reordered(view_.data(), QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reordered);
    }
}

}  // namespace vorlo
