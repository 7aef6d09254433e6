/*
 * Carries the storage chart's colours to QML as a copyable gadget whose members are exposed
 * through Qt's meta-object. ThemeViewModel writes them by property name with setNamed and hands
 * out copies from chart(), so the names in the Q_PROPERTY lines must match the chart table as well
 * as the QML that reads them.
 */
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>

namespace vorlo {

// The storage chart's colours in the current appearance, as QML reads
// `Theme.chart.<token>`. Filled by name from the chart table.
class ThemeChartColors {
    Q_GADGET
    QML_VALUE_TYPE(themeChartColors)
    Q_PROPERTY(QColor appCaches MEMBER appCaches)
    Q_PROPERTY(QColor devTools MEMBER devTools)
    Q_PROPERTY(QColor largeFiles MEMBER largeFiles)
    Q_PROPERTY(QColor apps MEMBER apps)
    Q_PROPERTY(QColor leftovers MEMBER leftovers)
    Q_PROPERTY(QColor appCachesTile MEMBER appCachesTile)
    Q_PROPERTY(QColor devToolsTile MEMBER devToolsTile)
    Q_PROPERTY(QColor leftoversTile MEMBER leftoversTile)
    Q_PROPERTY(QColor everythingElse MEMBER everythingElse)
    Q_PROPERTY(QColor freeSpace MEMBER freeSpace)
    Q_PROPERTY(QColor reserved MEMBER reserved)
    Q_PROPERTY(QColor managedInApps MEMBER managedInApps)
    Q_PROPERTY(QColor yourFiles MEMBER yourFiles)
    Q_PROPERTY(QColor leftAlone MEMBER leftAlone)
    Q_PROPERTY(QColor managedByMacOS MEMBER managedByMacOS)
    Q_PROPERTY(QColor bucketLabel MEMBER bucketLabel)
    Q_PROPERTY(QColor managedByMacOSLabel MEMBER managedByMacOSLabel)

  public:
    // A default QColor is invalid, not black, and stays so until a table entry of the same name is
    // written.
    QColor appCaches;
    QColor devTools;
    QColor largeFiles;
    QColor apps;
    QColor leftovers;
    QColor appCachesTile;
    QColor devToolsTile;
    QColor leftoversTile;
    QColor everythingElse;
    QColor freeSpace;
    QColor reserved;
    QColor managedInApps;
    QColor yourFiles;
    QColor leftAlone;
    QColor managedByMacOS;
    QColor bucketLabel;
    QColor managedByMacOSLabel;

    // QColor compares alpha too, so two charts that differ just in transparency are unequal.
    friend bool operator==(const ThemeChartColors&, const ThemeChartColors&) = default;
};

}  // namespace vorlo
