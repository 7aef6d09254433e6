#pragma once

#include <QtQml/qqml.h>
#include <QList>
#include <QString>

namespace vorlo {

// One category of what the scan of the opened places found, as QML reads it:
// its symbol, title, size as text and what screen readers say of it.
class LookDeeperCategoryValue {
    Q_GADGET
    QML_VALUE_TYPE(lookDeeperCategoryValue)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString size MEMBER size)
    Q_PROPERTY(QString spoken MEMBER spoken)

  public:
    QString symbol;
    QString title;
    QString size;
    QString spoken;

    friend bool operator==(const LookDeeperCategoryValue&,
                           const LookDeeperCategoryValue&) = default;
};

// The found categories reach QML as a typed sequence.
struct LookDeeperCategoryValueList {
    Q_GADGET
    QML_FOREIGN(QList<vorlo::LookDeeperCategoryValue>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(vorlo::LookDeeperCategoryValue)
};

}  // namespace vorlo
