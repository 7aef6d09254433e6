#pragma once

#include <QtQml/qqmlregistration.h>
#include <QString>

namespace vorlo {

// The select-all control of a result list as QML reads it: its title, its
// tri-state ("none", "mixed", "all"), whether it takes a click, and the title
// of the Check First link ("" when the link is not offered).
class SelectAllValue {
    Q_GADGET
    QML_VALUE_TYPE(selectAllValue)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString state MEMBER state)
    Q_PROPERTY(bool enabled MEMBER enabled)
    Q_PROPERTY(QString linkTitle MEMBER linkTitle)

  public:
    QString title;
    QString state = QStringLiteral("none");
    bool enabled = false;
    QString linkTitle;

    friend bool operator==(const SelectAllValue&, const SelectAllValue&) = default;
};

}  // namespace vorlo
