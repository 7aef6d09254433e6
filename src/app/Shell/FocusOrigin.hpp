#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

namespace vorlo {

// How a plain item last took the keyboard focus, as a control's own
// `focusReason` tells it: a choice drawn as a plain item shows its focus ring
// for the keyboard's focus and not for a click's, and hands the same reason
// to whatever gives the focus back to a choice made anew. The window going
// to the background and back changes nothing.
class FocusOrigin : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The item watched.
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
    // The Qt.FocusReason it took the focus by; -1 while it has none.
    Q_PROPERTY(int reason READ reason NOTIFY reasonChanged)

  public:
    explicit FocusOrigin(QObject* parent = nullptr) : QObject(parent) {}

    QQuickItem* target() const { return target_; }
    void setTarget(QQuickItem* target);
    int reason() const { return reason_; }

  signals:
    void targetChanged();
    void reasonChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void setReason(int reason);

    QPointer<QQuickItem> target_;
    int reason_ = -1;
};

}  // namespace vorlo
