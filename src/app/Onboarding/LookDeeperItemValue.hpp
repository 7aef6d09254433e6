#pragma once

#include <QtQml/qqml.h>
#include <QList>
#include <QString>

namespace vorlo {

// One tile or promise of the access request as QML reads it: its symbol and
// its line, in this desktop's words.
class LookDeeperItemValue {
    Q_GADGET
    QML_VALUE_TYPE(lookDeeperItemValue)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(QString text MEMBER text)

  public:
    QString symbol;
    QString text;

    friend bool operator==(const LookDeeperItemValue&, const LookDeeperItemValue&) = default;
};

// The tiles and the promises reach QML as typed sequences.
struct LookDeeperItemValueList {
    Q_GADGET
    QML_FOREIGN(QList<vorlo::LookDeeperItemValue>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(vorlo::LookDeeperItemValue)
};

}  // namespace vorlo
