#pragma once

#include <QtQml/qqml.h>
#include <QString>
#include <QVariantList>

namespace vorlo {

// The panel of a clicked tile as QML reads it: what the tile is, its size and
// bucket, why the app leaves it alone, and what the user can do with it
// (`actions`: "folder", "openTrash", "smallerList" or "none"). Empty (no `id`)
// for a tile the map no longer has.
class EverythingElseDetailValue {
    Q_GADGET
    QML_VALUE_TYPE(everythingElseDetailValue)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString size MEMBER size)
    Q_PROPERTY(QString bucketName MEMBER bucketName)
    Q_PROPERTY(QString bucketExplanation MEMBER bucketExplanation)
    Q_PROPERTY(QString bucketColor MEMBER bucketColor)
    Q_PROPERTY(QString badge MEMBER badge)
    Q_PROPERTY(QString badgeTooltip MEMBER badgeTooltip)
    Q_PROPERTY(QString note MEMBER note)
    Q_PROPERTY(QString actions MEMBER actions)
    Q_PROPERTY(QString folderPath MEMBER folderPath)
    Q_PROPERTY(QString why MEMBER why)
    // [{path, name, size, tooltip}]
    Q_PROPERTY(QVariantList smallerRows MEMBER smallerRows)
    Q_PROPERTY(QString moreLine MEMBER moreLine)
    Q_PROPERTY(QString hintTitle MEMBER hintTitle)

  public:
    QString id;
    QString title;
    QString size;
    QString bucketName;
    QString bucketExplanation;
    QString bucketColor;
    QString badge;
    QString badgeTooltip;
    QString note;
    QString actions;
    QString folderPath;
    QString why;
    QVariantList smallerRows;
    QString moreLine;
    QString hintTitle;

    friend bool operator==(const EverythingElseDetailValue&,
                           const EverythingElseDetailValue&) = default;
};

}  // namespace vorlo
