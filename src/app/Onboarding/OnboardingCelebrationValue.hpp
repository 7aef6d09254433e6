#pragma once

#include <QtQml/qqmlregistration.h>
#include <QString>

namespace vorlo {

// The onboarding celebration as QML reads it: whether it shows and, when it
// does, the bytes the clean moved to the Trash (counted up when `countsUp`)
// or a title in their place, and the lines under them.
class OnboardingCelebrationValue {
    Q_GADGET
    QML_VALUE_TYPE(onboardingCelebrationValue)
    Q_PROPERTY(bool shown MEMBER shown)
    Q_PROPERTY(bool showsAmount MEMBER showsAmount)
    Q_PROPERTY(double bytes MEMBER bytes)
    Q_PROPERTY(bool countsUp MEMBER countsUp)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString caption MEMBER caption)
    Q_PROPERTY(QString spoken MEMBER spoken)
    Q_PROPERTY(QString context MEMBER context)
    Q_PROPERTY(QString reminder MEMBER reminder)

  public:
    bool shown = false;
    bool showsAmount = false;
    double bytes = 0;
    bool countsUp = false;
    QString title;
    QString caption;
    QString spoken;
    QString context;
    QString reminder;

    friend bool operator==(const OnboardingCelebrationValue&,
                           const OnboardingCelebrationValue&) = default;
};

}  // namespace vorlo
