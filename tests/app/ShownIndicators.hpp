#pragma once

#include <QQmlEngine>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <chrono>

#include "app/Shell/SweepingActivityViewModel.hpp"

// The busy indicators a place shows: which kind, the frame each was given
// and the size it draws at in that frame (the sweeping box after its scale,
// as the indicator's own test measures it), read from the shown items.

namespace vorlo::testing {

namespace detail {

inline QString number(double value) {
    return QString::number(value, 'f', 2);
}

inline void collectShownIndicators(QQuickItem* item, QStringList& found) {
    for (QQuickItem* child : item->childItems()) {
        if (!child->isVisible()) {
            continue;
        }
        if (child->objectName() == QStringLiteral("sweepingBox")) {
            const QRectF drawn =
                child->mapRectToItem(item, QRectF(0, 0, child->width(), child->height()));
            found << QStringLiteral("sweeping %1x%2 drawn %3x%4")
                         .arg(number(item->width()), number(item->height()), number(drawn.width()),
                              number(drawn.height()));
            continue;
        }
        if (child->objectName() == QStringLiteral("scanningRingArc")) {
            found << QStringLiteral("scanning %1x%2")
                         .arg(number(item->width()), number(item->height()));
            continue;
        }
        collectShownIndicators(child, found);
    }
}

}  // namespace detail

// Each shown indicator under `root`, as "sweeping 25.00x15.00 drawn
// 25.00x13.28" or "scanning 15.00x15.00"; none when `root` is hidden.
inline QStringList shownIndicators(QQuickItem* root) {
    QStringList found;
    if (root != nullptr && root->isVisible()) {
        detail::collectShownIndicators(root, found);
    }
    return found;
}

// The indicators each place shows while busy: the sweeping one in a button's
// label, in the removing-items badge and in the Browser Caches tab (its
// 64 × 34 box scaled to the frame's width), and the scanning ring of a page
// header's scan.
inline const QString sweepingInButton = QStringLiteral("sweeping 25.00x15.00 drawn 25.00x13.28");
inline const QString sweepingInBadge = QStringLiteral("sweeping 54.00x30.00 drawn 54.00x28.69");
inline const QString sweepingInBrowserCaches =
    QStringLiteral("sweeping 62.00x34.00 drawn 62.00x32.94");
inline const QString scanningInHeader = QStringLiteral("scanning 15.00x15.00");

// Stops every sweeping indicator of the engine mid-swing, on its way back
// with the broom tilted and the stars half lit, for screenshots.
inline void pinSweepingMidSwing(QQmlEngine& engine) {
    using namespace std::chrono_literals;
    auto* sweeping = engine.singletonInstance<SweepingActivityViewModel*>(
        qmlTypeId("Glimbrook", 1, 0, "Sweeping"));
    if (sweeping != nullptr) {
        // 1 January 2001, where the swing's clock starts, and 7/12 of a swing.
        const std::chrono::system_clock::time_point moment =
            std::chrono::system_clock::time_point(978'307'200s) +
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::nanoseconds(1'600'000'000LL * 7 / 12));
        sweeping->setClock([moment] { return moment; });
    }
}

}  // namespace vorlo::testing
