#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>

namespace vorlo {

// One named action a screen reader offers on the item that holds it (a row,
// a card, a tile), beside the standard ones (press, toggle) the item has:
// declared inside the item, it is listed under its name, in the order the
// item declares its actions, while it is `enabled`; a screen reader's
// request runs `triggered`, which does what the item's menu entry or click
// does. The name is a text of the view (qsTr), so it is heard in this
// desktop's words.
class NamedAccessibleAction : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

  public:
    explicit NamedAccessibleAction(QObject* parent = nullptr);

    QString name() const { return name_; }
    void setName(const QString& name);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    void classBegin() override {}
    // Once it stands in its item, the item is described with its actions.
    void componentComplete() override;

  signals:
    void nameChanged();
    void enabledChanged();
    void triggered();

  private:
    QString name_;
    bool enabled_ = true;
};

}  // namespace vorlo
