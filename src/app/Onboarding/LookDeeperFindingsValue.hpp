#pragma once

#include <QtQml/qqml.h>
#include <QList>
#include <QString>

#include "app/Onboarding/LookDeeperCategoryValue.hpp"

namespace vorlo {

// What the scan of the opened places found, as QML reads it: whether the
// amount leads (else the message does), the amount, its categories, the
// message and the finishing button's title. All empty before the reveal.
class LookDeeperFindingsValue {
    Q_GADGET
    QML_VALUE_TYPE(lookDeeperFindingsValue)
    Q_PROPERTY(bool leads MEMBER leads)
    Q_PROPERTY(QString amount MEMBER amount)
    Q_PROPERTY(QList<vorlo::LookDeeperCategoryValue> categories MEMBER categories)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(QString button MEMBER button)

  public:
    bool leads = false;
    QString amount;
    QList<LookDeeperCategoryValue> categories;
    QString message;
    QString button;

    friend bool operator==(const LookDeeperFindingsValue&,
                           const LookDeeperFindingsValue&) = default;
};

}  // namespace vorlo
