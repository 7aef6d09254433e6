#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QList>

namespace vorlo {

// Each gradient's stops in the current appearance, in order, as QML reads
// `Theme.gradients.<name>[i]`. Filled by name from the gradient table.
class ThemeGradients {
    Q_GADGET
    QML_VALUE_TYPE(themeGradients)
    Q_PROPERTY(QList<QColor> activityGradient MEMBER activityGradient)
    Q_PROPERTY(QList<QColor> heroBackdrop MEMBER heroBackdrop)
    Q_PROPERTY(QList<QColor> overviewGradient MEMBER overviewGradient)
    Q_PROPERTY(QList<QColor> sidebarGradient MEMBER sidebarGradient)

  public:
    QList<QColor> activityGradient;
    QList<QColor> heroBackdrop;
    QList<QColor> overviewGradient;
    QList<QColor> sidebarGradient;

    friend bool operator==(const ThemeGradients&, const ThemeGradients&) = default;
};

}  // namespace vorlo
