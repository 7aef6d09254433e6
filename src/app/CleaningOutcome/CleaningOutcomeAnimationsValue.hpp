#pragma once

#include <QtQml/qqml.h>
#include <QVariantMap>

namespace vorlo {

// How each animated value of the cleaning-outcome overlay moves at its latest
// change, by value: {curve ("none", "easeOut", "easeInOut", "spring"),
// duration (s), damping}. All empty while there is no overlay.
class CleaningOutcomeAnimationsValue {
    Q_GADGET
    QML_VALUE_TYPE(cleaningOutcomeAnimationsValue)
    Q_PROPERTY(QVariantMap figure MEMBER figure)
    Q_PROPERTY(QVariantMap progressGroup MEMBER progressGroup)
    Q_PROPERTY(QVariantMap subtitle MEMBER subtitle)
    Q_PROPERTY(QVariantMap checkmark MEMBER checkmark)
    Q_PROPERTY(QVariantMap stroke MEMBER stroke)
    Q_PROPERTY(QVariantMap lines MEMBER lines)
    Q_PROPERTY(QVariantMap header MEMBER header)
    Q_PROPERTY(QVariantMap footer MEMBER footer)
    Q_PROPERTY(QVariantMap supportLink MEMBER supportLink)

  public:
    QVariantMap figure;
    QVariantMap progressGroup;
    QVariantMap subtitle;
    QVariantMap checkmark;
    QVariantMap stroke;
    QVariantMap lines;
    QVariantMap header;
    QVariantMap footer;
    QVariantMap supportLink;

    friend bool operator==(const CleaningOutcomeAnimationsValue&,
                           const CleaningOutcomeAnimationsValue&) = default;
};

}  // namespace vorlo
