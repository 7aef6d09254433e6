#pragma once

#include <QtQml/qqml.h>
#include <QList>
#include <QString>

namespace vorlo {

// One chip of a filter row as QML reads it: the filter it chooses (raw
// value), its face (label, symbol, count, colour tokens, opacity) and what
// screen readers, the tooltip and the Ctrl+Alt+<digit> shortcut say of it.
class ChipValue {
    Q_GADGET
    QML_VALUE_TYPE(chipValue)
    Q_PROPERTY(QString filter MEMBER filter)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool selected MEMBER selected)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(int count MEMBER count)
    Q_PROPERTY(QString foreground MEMBER foreground)
    Q_PROPERTY(QString countColor MEMBER countColor)
    Q_PROPERTY(QString background MEMBER background)
    Q_PROPERTY(double opacity MEMBER opacity)
    Q_PROPERTY(QString accessibleName MEMBER accessibleName)
    Q_PROPERTY(QString tooltip MEMBER tooltip)
    Q_PROPERTY(QString shortcut MEMBER shortcut)

  public:
    QString filter;
    QString label;
    bool selected = false;
    QString symbol;
    int count = 0;
    QString foreground;
    QString countColor;
    QString background;
    double opacity = 1.0;
    QString accessibleName;
    QString tooltip;
    QString shortcut;

    friend bool operator==(const ChipValue&, const ChipValue&) = default;
};

// A row of chips reaches QML as a typed sequence (`chips.length`,
// `chips[i].label`) and serves a Repeater as its model.
struct ChipValueList {
    Q_GADGET
    QML_FOREIGN(QList<vorlo::ChipValue>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(vorlo::ChipValue)
};

}  // namespace vorlo
