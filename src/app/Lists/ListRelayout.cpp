#include "app/Lists/ListRelayout.hpp"

#include <QtQuick/private/qquickitemview_p.h>
#include <QtQuick/private/qquickitemview_p_p.h>
#include <QtQuick/private/qquicktransition_p.h>

#include <array>

namespace vorlo {

namespace {

using TransitionOf = QQuickTransition* (QQuickItemView::*)() const;
using TransitionChanged = void (QQuickItemView::*)();

// Every transition a view runs on its rows, with the signal of its change.
constexpr std::array<std::pair<TransitionOf, TransitionChanged>, 8> viewTransitions{{
    {&QQuickItemView::populateTransition, &QQuickItemView::populateTransitionChanged},
    {&QQuickItemView::addTransition, &QQuickItemView::addTransitionChanged},
    {&QQuickItemView::addDisplacedTransition, &QQuickItemView::addDisplacedTransitionChanged},
    {&QQuickItemView::moveTransition, &QQuickItemView::moveTransitionChanged},
    {&QQuickItemView::moveDisplacedTransition, &QQuickItemView::moveDisplacedTransitionChanged},
    {&QQuickItemView::removeTransition, &QQuickItemView::removeTransitionChanged},
    {&QQuickItemView::removeDisplacedTransition, &QQuickItemView::removeDisplacedTransitionChanged},
    {&QQuickItemView::displacedTransition, &QQuickItemView::displacedTransitionChanged},
}};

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
    if (view_) {
        disconnect(view_, nullptr, this, nullptr);
    }
    view_ = itemView;
    if (view_) {
        // The transitions are set as the view is made, often after this.
        for (const auto& [transition, changed] : viewTransitions) {
            connect(view_, changed, this, &ListRelayout::watchTransitions);
        }
    }
    watchTransitions();
    emit viewChanged();
}

void ListRelayout::watchTransitions() {
    for (const auto& watch : transitionWatches_) {
        disconnect(watch);
    }
    transitionWatches_.clear();
    if (!view_) {
        return;
    }
    for (const auto& [transitionOf, changed] : viewTransitions) {
        if (QQuickTransition* transition = (view_->*transitionOf)()) {
            transitionWatches_.push_back(
                connect(transition, &QQuickTransition::runningChanged, this, [this, transition] {
                    if (!transition->running()) {
                        relayoutOnceStopped();
                    }
                }));
        }
    }
}

// The layout runs as the view is next polished, before the next frame: by
// then the transition's rows have been handed back to the view.
void ListRelayout::relayoutOnceStopped() {
    if (view_) {
        QQuickItemViewPrivate::get(view_)->forceLayoutPolish();
    }
}

}  // namespace vorlo
