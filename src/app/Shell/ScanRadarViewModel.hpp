#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QStringList>
#include <QVariantList>

namespace vorlo {

// The radar dial's measures for QML (the "Radar" singleton): its tiles for a
// side, the sweep's angle at a time, and the icons of app bundles. It holds
// no state, so each engine makes its own.
class ScanRadarViewModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Radar)
    QML_SINGLETON
    Q_PROPERTY(QVariantList ringDiameters READ ringDiameters CONSTANT)
    Q_PROPERTY(double tileCornerRadius READ tileCornerRadius CONSTANT)
    Q_PROPERTY(double centreDotDiameter READ centreDotDiameter CONSTANT)

  public:
    explicit ScanRadarViewModel(QObject* parent = nullptr) : QObject(parent) {}

    QVariantList ringDiameters() const;
    double tileCornerRadius() const;
    double centreDotDiameter() const;

    Q_INVOKABLE double side(double width, double height) const;
    // One map per symbol: {x, y (the tile's centre from the dial's), side,
    // symbolSize, symbol, icon (an image URL, or empty for the symbol)}.
    Q_INVOKABLE QVariantList tiles(double side, const QStringList& symbols,
                                   const QStringList& icons) const;
    Q_INVOKABLE bool sweeps(bool isScanning, bool reduceMotion) const;
    Q_INVOKABLE double sweepAngle(double seconds, bool isScanning, bool reduceMotion) const;
    // The icon of each app bundle, in order: the image its Info.plist names
    // when Qt can read it, else empty (the tile keeps its symbol).
    Q_INVOKABLE QStringList appIcons(const QStringList& appPaths) const;
};

}  // namespace vorlo
