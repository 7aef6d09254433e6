#pragma once

#include <QtQml/qqmlregistration.h>
#include <QString>

namespace vorlo {

// The Large Files empty state as QML reads it: its symbol (tinted as a
// caution or not), title and hint, and the title of the lower-threshold
// button ("" when no lower threshold is left).
class LargeFileEmptyStateValue {
    Q_GADGET
    QML_VALUE_TYPE(largeFileEmptyState)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(bool caution MEMBER caution)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString hint MEMBER hint)
    Q_PROPERTY(QString lowerThreshold MEMBER lowerThreshold)

  public:
    QString symbol;
    bool caution = false;
    QString title;
    QString hint;
    QString lowerThreshold;

    friend bool operator==(const LargeFileEmptyStateValue&,
                           const LargeFileEmptyStateValue&) = default;
};

}  // namespace vorlo
