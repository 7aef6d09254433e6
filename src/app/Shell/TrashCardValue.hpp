#pragma once

#include <QtQml/qqml.h>
#include <QString>

namespace vorlo {

// The Trash card at the foot of the sidebar as QML reads it: what the sentence
// says of the Trash ("measuring", "empty", "bytes" or "unavailable"), the size
// shown in figures, the words beside it and the name screen readers read.
class TrashCardValue {
    Q_GADGET
    QML_VALUE_TYPE(trashCardValue)
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(QString sizeText MEMBER sizeText)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString accessibilityLabel MEMBER accessibilityLabel)

  public:
    QString kind;
    QString sizeText;
    QString text;
    QString accessibilityLabel;

    friend bool operator==(const TrashCardValue&, const TrashCardValue&) = default;
};

}  // namespace vorlo
