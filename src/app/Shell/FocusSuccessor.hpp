#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>
#include <QString>

namespace vorlo {

// Keeps the keyboard on a control that is made anew: a list built from
// plain values makes its rows again on every change, so the row or check
// box that had the focus is gone after a tick or a choice. When the focused
// control goes away and the focus falls onto no control, the control that
// took its place (shown, enabled, a Tab stop of the same object name) takes
// the focus once the window has drawn it, with the reason the old one had,
// so its ring shows as before and a screen reader says it with its new
// state. One lies in the main window.
class FocusSuccessor : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

  public:
    explicit FocusSuccessor(QQuickItem* parent = nullptr);

    // The shown control under `within` named `objectName`, or nothing.
    static QQuickItem* successor(QQuickItem* within, const QString& objectName);
    // The reason a control last took the focus by, as its ring knows it.
    static Qt::FocusReason reasonOf(const QQuickItem* control);

  protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

  private slots:
    void focusMoved();
    void watchedGone();
    void handOver();

  private:
    void follow(QQuickWindow* window);

    QPointer<QQuickWindow> window_;
    QMetaObject::Connection focusWatch_;
    QMetaObject::Connection goneWatch_;
    QMetaObject::Connection frameWatch_;
    QString name_;
    Qt::FocusReason reason_ = Qt::TabFocusReason;
    int framesLeft_ = 0;
};

}  // namespace vorlo
