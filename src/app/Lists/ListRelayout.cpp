#include "app/Lists/ListRelayout.hpp"

#include <QtQuick/private/qquickitemview_p.h>
#include <QtQuick/private/qquickitemview_p_p.h>
#include <QtQuick/private/qquickitemviewtransition_p.h>

#include <QQuickWindow>

namespace vorlo {

namespace {

// The row transitions the view runs now.
qsizetype runningTransitions(QQuickItemView* view) {
    const QQuickItemViewTransitioner* transitioner = QQuickItemViewPrivate::get(view)->transitioner;
    return transitioner != nullptr ? transitioner->runningJobs.size() : 0;
}

}  // namespace

ListRelayout::ListRelayout(QObject* parent) : QObject(parent) {}

QQuickItem* ListRelayout::view() const {
    return view_;
}

void ListRelayout::setView(QQuickItem* view) {
    auto* itemView = qobject_cast<QQuickItemView*>(view);
    if (itemView == view_) {
        return;
    }
    disconnect(windowWatch_);
    view_ = itemView;
    if (view_) {
        windowWatch_ = connect(view_, &QQuickItem::windowChanged, this, &ListRelayout::follow);
    }
    follow(view_ ? view_->window() : nullptr);
    emit viewChanged();
}

void ListRelayout::follow(QQuickWindow* window) {
    disconnect(frameWatch_);
    running_ = 0;
    if (window != nullptr) {
        frameWatch_ =
            connect(window, &QQuickWindow::afterAnimating, this, &ListRelayout::frameAnimated);
    }
}

// The layout runs as the view is next polished: by then the rows whose
// transitions ended have been handed back to the view.
void ListRelayout::frameAnimated() {
    if (!view_) {
        return;
    }
    const qsizetype running = runningTransitions(view_);
    if (running < running_) {
        QQuickItemViewPrivate::get(view_)->forceLayoutPolish();
    }
    running_ = running;
}

}  // namespace vorlo
