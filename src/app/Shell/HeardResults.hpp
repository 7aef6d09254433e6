#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace vorlo {

// The one way a result that appears after an action, without the focus
// moving to it (a check's answer, a scan's message, a sheet's figures),
// reaches a screen reader: what is told here is said by the shell's
// notification line once the screen has drawn it (the "HeardResults"
// singleton of QML).
class HeardResults : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(HeardResults)
    QML_SINGLETON

  public:
    explicit HeardResults(QObject* parent = nullptr) : QObject(parent) {}

    // Tells `result` on the next turn of the event loop; an empty one is
    // ignored.
    Q_INVOKABLE void tell(const QString& result);

  signals:
    void told(const QString& result);
};

}  // namespace vorlo
