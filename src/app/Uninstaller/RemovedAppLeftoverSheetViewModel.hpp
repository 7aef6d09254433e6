#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <optional>

#include "core/Screens/Uninstaller/RemovedAppLeftoverSheet.hpp"
#include "core/Utilities/MainTask.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

class VorloStore;

// The review of a removed app's leftovers as QML reads it: a copy of the
// store's plan made when the plan appears, ticked here, handed to the store
// on confirm. Cancel keeps the files.
class RemovedAppLeftoverSheetViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
    Q_PROPERTY(QString iconPath READ iconPath NOTIFY changed)
    Q_PROPERTY(QVariantList items READ items NOTIFY changed)
    Q_PROPERTY(QString sizeLine READ sizeLine NOTIFY changed)
    Q_PROPERTY(QString cancelTitle READ cancelTitle CONSTANT)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)

  public:
    explicit RemovedAppLeftoverSheetViewModel(VorloStore& store, QObject* parent = nullptr);

    QString title() const;
    QString explanation() const;
    // The bundle in the Trash, whose icon the sheet shows; empty: the
    // generic app icon.
    QString iconPath() const;
    QVariantList items() const;
    QString sizeLine() const;
    QString cancelTitle() const;
    QString confirmTitle() const;
    bool canConfirm() const;

    Q_INVOKABLE void toggleItem(const QString& itemID);
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void confirm();

  signals:
    void changed();

  private:
    void storeDidChange();

    VorloStore& store_;
    std::optional<std::string> planID_;
    std::optional<RemovedAppLeftoverSheet> sheet_;
    // The confirmed cleans run to their end after the sheet closes.
    TaskScope confirmations_;
    Subscription storeToken_;
};

}  // namespace vorlo
