#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace vorlo {

// What the window's shared controls (dropdowns, the scanning ring, search
// fields, removal labels) read, for QML (the "WindowControls" singleton):
// whether motion is reduced, and their layouts and labels. It holds no state,
// so each engine makes its own.
class WindowControlsViewModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(WindowControls)
    QML_SINGLETON
    Q_PROPERTY(bool reduceMotion READ reduceMotion CONSTANT)

  public:
    explicit WindowControlsViewModel(QObject* parent = nullptr) : QObject(parent) {}

    // Whether the desktop asks for less motion (this desktop never does).
    static bool reducesMotion() { return false; }
    bool reduceMotion() const { return reducesMotion(); }

    // The arc angle of the scanning ring now.
    Q_INVOKABLE double ringAngle(double seconds) const;
    // Where a dropdown panel of this size goes, in window coordinates (origin
    // at the top-left), below or above its trigger inside the window.
    Q_INVOKABLE QPointF dropdownOrigin(double anchorX, double anchorY, double anchorWidth,
                                       double anchorHeight, double windowWidth, double windowHeight,
                                       double panelWidth, double panelHeight) const;
    Q_INVOKABLE double dropdownWidth(const QVariantList& labelWidths, double triggerWidth) const;
    Q_INVOKABLE QVariantList dropdownRows(const QStringList& labels, int selection,
                                          const QVariantList& enabled) const;
    // A removal button's label: {title, suffix, spoken}; `selectedBytes`
    // below 0 when the size is not known.
    Q_INVOKABLE QVariantMap deleteActionLabel(const QString& inactiveTitle,
                                              const QString& activeTitle, int selectedCount,
                                              double selectedBytes) const;
};

}  // namespace vorlo
