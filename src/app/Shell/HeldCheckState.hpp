#pragma once

#include <QtQml/qqmlregistration.h>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>

namespace vorlo {

// What a switch or a check box whose change does something shows: the state
// its owner gives. Any change of the control's own state, however it came (a
// click, Space, or a screen reader's toggle or press action, which sets the
// state without a toggled or clicked signal), asks the owner for that state,
// and the control shows the given state again until the owner's answer
// changes it: a store that refuses leaves it where it was.
class HeldCheckState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The switch or check box (its "checkState" where it has one, else its
    // "checked").
    Q_PROPERTY(QObject* control READ control WRITE setControl NOTIFY controlChanged)
    // The state that holds, a Qt.CheckState.
    Q_PROPERTY(int state READ state WRITE setState NOTIFY stateChanged)

  public:
    explicit HeldCheckState(QObject* parent = nullptr);

    QObject* control() const { return control_; }
    void setControl(QObject* control);
    int state() const { return state_; }
    void setState(int state);

  signals:
    void controlChanged();
    void stateChanged();
    // The state the control was moved to, a Qt.CheckState.
    void requested(int wanted);

  private slots:
    void controlMoved();

  private:
    int shown() const;
    void show();
    // Tells a screen reader of the change from `before`, a Qt.CheckState.
    void announce(int before);

    QPointer<QObject> control_;
    QMetaProperty property_;
    QMetaObject::Connection watch_;
    int state_ = Qt::Unchecked;
    bool showing_ = false;
};

}  // namespace vorlo
