#pragma once

#include <QtQml/qqmlregistration.h>
#include <QString>

namespace vorlo {

// The onboarding footer's primary button as QML reads it: its title, an
// optional leading symbol, the trailing symbol ("spinner", "clock", a symbol
// name or "") and whether it is loading.
class OnboardingButtonValue {
    Q_GADGET
    QML_VALUE_TYPE(onboardingButtonValue)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString leadingSymbol MEMBER leadingSymbol)
    Q_PROPERTY(QString trailing MEMBER trailing)
    Q_PROPERTY(bool loading MEMBER loading)

  public:
    QString title;
    QString leadingSymbol;
    QString trailing;
    bool loading = false;

    friend bool operator==(const OnboardingButtonValue&, const OnboardingButtonValue&) = default;
};

}  // namespace vorlo
