#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "core/Screens/Uninstaller/CommandLineToolReviewSheet.hpp"
#include "core/Utilities/MainTask.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

class VorloStore;

// The command-line tool review as QML reads it: always the plan the store
// published last, from the question through the removal to its summary.
class CommandLineToolReviewSheetViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    Q_PROPERTY(bool isPresented READ isPresented NOTIFY changed)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString intro READ intro NOTIFY changed)
    Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)
    Q_PROPERTY(QString refusal READ refusal NOTIFY changed)
    Q_PROPERTY(QVariantMap footer READ footer NOTIFY changed)

  public:
    // The removal runs in `runs`, so it goes on whatever the sheet does.
    CommandLineToolReviewSheetViewModel(VorloStore& store, TaskScope& runs,
                                        QObject* parent = nullptr);

    bool isPresented() const;
    bool isBusy() const;
    QString title() const;
    QString intro() const;
    // The group titles and the cards, in order: [{kind: "group"|"tool"|"managed", …}].
    QVariantList entries() const;
    QString refusal() const;
    QVariantMap footer() const;

    // "Cancel" and "Done"; the store keeps a running removal open.
    Q_INVOKABLE void close();
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void copyCommand(const QString& id);

  signals:
    void changed();

  private:
    VorloStore& store_;
    TaskScope& runs_;
    Subscription storeToken_;
};

}  // namespace vorlo
