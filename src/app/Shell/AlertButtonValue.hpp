#pragma once

#include <QtQml/qqml.h>
#include <QList>
#include <QString>

namespace vorlo {

// One button of an alert as QML reads it: its label and its role ("none",
// "cancel" for the one Escape stands for, "destructive").
class AlertButtonValue {
    Q_GADGET
    QML_VALUE_TYPE(alertButtonValue)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString role MEMBER role)

  public:
    QString label;
    QString role = QStringLiteral("none");

    friend bool operator==(const AlertButtonValue&, const AlertButtonValue&) = default;
};

// An alert's buttons reach QML as a typed sequence, a Repeater's model.
struct AlertButtonValueList {
    Q_GADGET
    QML_FOREIGN(QList<vorlo::AlertButtonValue>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(vorlo::AlertButtonValue)
};

}  // namespace vorlo
