#pragma once

#include <QtQml/qqml.h>
#include <QList>
#include <QString>

#include "app/Shell/AlertButtonValue.hpp"

namespace vorlo {

// A pending alert of the window as QML reads it: its kind (the name its
// answer is sent back with), title, message and buttons in order. The
// default value, with no kind, stands for "no alert".
class AlertValue {
    Q_GADGET
    QML_VALUE_TYPE(alertValue)
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(QList<vorlo::AlertButtonValue> buttons MEMBER buttons)

  public:
    QString kind;
    QString title;
    QString message;
    QList<AlertButtonValue> buttons;

    friend bool operator==(const AlertValue&, const AlertValue&) = default;
};

// The window's pending alerts reach QML as a typed sequence, first shown first.
struct AlertValueList {
    Q_GADGET
    QML_FOREIGN(QList<vorlo::AlertValue>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(vorlo::AlertValue)
};

}  // namespace vorlo
