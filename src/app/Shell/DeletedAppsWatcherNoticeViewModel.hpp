#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include "core/Screens/Shell/DeletedAppsWatcherNoticeCard.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

// The sidebar's warning that deleted apps go unnoticed, as QML reads it: the
// card for the watcher's health, its fix and "Turn Off".
class DeletedAppsWatcherNoticeViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    Q_PROPERTY(bool isShown READ isShown NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString fixTitle READ fixTitle NOTIFY changed)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY changed)
    Q_PROPERTY(QString turnOffTitle READ turnOffTitle NOTIFY changed)
    Q_PROPERTY(QString turnOffHelp READ turnOffHelp NOTIFY changed)

  public:
    explicit DeletedAppsWatcherNoticeViewModel(QObject* parent = nullptr);

    // Follows this watcher from now on (the app's monitor by default).
    void setSource(DeletedAppsWatcherSource source);

    bool isShown() const { return card_.isShown; }
    QString title() const { return QString::fromStdString(card_.title); }
    QString message() const { return QString::fromStdString(card_.message); }
    QString fixTitle() const { return QString::fromStdString(card_.fixTitle); }
    bool isBusy() const { return card_.isBusy; }
    QString turnOffTitle() const { return QString::fromStdString(card_.turnOffTitle); }
    QString turnOffHelp() const { return QString::fromStdString(card_.turnOffHelp); }

    Q_INVOKABLE void fix();
    Q_INVOKABLE void turnOff();
    void refresh();

  signals:
    void changed();

  private:
    DeletedAppsWatcherSource source_;
    DeletedAppsWatcherNoticeCard card_;
    Subscription token_;
};

}  // namespace vorlo
