#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "platform/Subscription/Subscription.hpp"

class QQmlEngine;
class QJSEngine;

namespace vorlo {

class SystemMotion;

// What the window's shared controls (dropdowns, the scanning ring, search
// fields, removal labels) read, for QML (the "WindowControls" singleton):
// whether the desktop asks for less motion (followed live), and their layouts
// and labels.
class WindowControlsViewModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(WindowControls)
    QML_SINGLETON
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)

  public:
    explicit WindowControlsViewModel(SystemMotion& motion, QObject* parent = nullptr);

    bool reduceMotion() const { return reduceMotion_; }

    // Makes `controls` the singleton of `engine` (owned by the caller, which
    // keeps it alive longer than the engine's objects).
    static void provide(QQmlEngine& engine, WindowControlsViewModel& controls);
    // The one `provide` gave the engine; else a new one on the desktop's setting.
    static WindowControlsViewModel* create(QQmlEngine* engine, QJSEngine*);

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
    // A removal button's label: {title, suffix, size, spoken}; `selectedBytes`
    // below 0 when the size is not known.
    Q_INVOKABLE QVariantMap deleteActionLabel(const QString& inactiveTitle,
                                              const QString& activeTitle, int selectedCount,
                                              double selectedBytes) const;

  signals:
    void reduceMotionChanged();

  private:
    bool reduceMotion_ = false;
    Subscription motionToken_;
};

}  // namespace vorlo
