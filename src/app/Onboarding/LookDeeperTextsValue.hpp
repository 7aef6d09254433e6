#pragma once

#include <QtQml/qqml.h>
#include <QList>
#include <QString>

#include "app/Onboarding/LookDeeperItemValue.hpp"

namespace vorlo {

// The fixed texts of the look-deeper view as QML reads them: the request's
// title, tiles, promises and buttons, and the lines of its later phases.
class LookDeeperTextsValue {
    Q_GADGET
    QML_VALUE_TYPE(lookDeeperTextsValue)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QList<vorlo::LookDeeperItemValue> tiles MEMBER tiles)
    Q_PROPERTY(QList<vorlo::LookDeeperItemValue> promises MEMBER promises)
    Q_PROPERTY(QString accessNote MEMBER accessNote)
    Q_PROPERTY(QString openSettings MEMBER openSettings)
    Q_PROPERTY(QString notNow MEMBER notNow)
    Q_PROPERTY(QString hint MEMBER hint)
    Q_PROPERTY(QString scanningSubtitle MEMBER scanningSubtitle)
    Q_PROPERTY(QString foundCaption MEMBER foundCaption)
    Q_PROPERTY(QString openNow MEMBER openNow)
    Q_PROPERTY(QString seesEverything MEMBER seesEverything)

  public:
    QString title;
    QList<LookDeeperItemValue> tiles;
    QList<LookDeeperItemValue> promises;
    QString accessNote;
    QString openSettings;
    QString notNow;
    QString hint;
    QString scanningSubtitle;
    QString foundCaption;
    QString openNow;
    QString seesEverything;

    friend bool operator==(const LookDeeperTextsValue&, const LookDeeperTextsValue&) = default;
};

}  // namespace vorlo
