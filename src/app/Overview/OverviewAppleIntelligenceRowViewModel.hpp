#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <functional>
#include <optional>

#include "core/Screens/Overview/OverviewAppleIntelligenceRow.hpp"
#include "core/Utilities/MainTask.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

// The Overview's model-sets row as QML sees it: its status line and trailing
// control, the explanation's breakdown, and the removal plan under
// confirmation with the confirmation's texts. While it lives it refreshes the
// other accounts once (`appear()`) and re-reads the store on the store's
// arrival-poll period. Operations it starts outlive it (they run in the
// store's own tasks).
class OverviewAppleIntelligenceRowViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Overview's view model")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString info READ info CONSTANT)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    // "cancel", "stop", "working" or "actions".
    Q_PROPERTY(QString trailing READ trailing NOTIFY changed)
    Q_PROPERTY(QString stopTitle READ stopTitle NOTIFY changed)
    Q_PROPERTY(bool isStopping READ isStopping NOTIFY changed)
    Q_PROPERTY(bool showsDownloadAgain READ showsDownloadAgain NOTIFY changed)
    Q_PROPERTY(bool showsRemove READ showsRemove NOTIFY changed)
    Q_PROPERTY(bool emphasized READ emphasized WRITE setEmphasized NOTIFY changed)
    // [{label, value, emphasized}] of the current reading.
    Q_PROPERTY(QVariantList breakdown READ breakdown NOTIFY changed)
    Q_PROPERTY(bool hasPlan READ hasPlan NOTIFY planChanged)
    Q_PROPERTY(QString planID READ planID NOTIFY planChanged)
    Q_PROPERTY(QVariantList planBreakdown READ planBreakdown NOTIFY planChanged)
    Q_PROPERTY(QString sizeLine READ sizeLine NOTIFY planChanged)
    Q_PROPERTY(QString accountsLine READ accountsLine NOTIFY planChanged)
    Q_PROPERTY(QVariantMap confirmationTexts READ confirmationTexts CONSTANT)

  public:
    OverviewAppleIntelligenceRowViewModel(AppleIntelligenceModelStore& store,
                                          std::function<void()> afterOperation = {},
                                          QObject* parent = nullptr);
    ~OverviewAppleIntelligenceRowViewModel() override;

    QString title() const;
    QString info() const;
    QString detail() const;
    QString trailing() const;
    QString stopTitle() const;
    bool isStopping() const { return store_.isStopping(); }
    bool showsDownloadAgain() const { return store_.offersDownloadAgain(); }
    bool showsRemove() const { return store_.offersRemove(); }
    bool emphasized() const { return emphasized_; }
    void setEmphasized(bool emphasized);
    QVariantList breakdown() const;
    bool hasPlan() const { return plan_.has_value(); }
    QString planID() const;
    QVariantList planBreakdown() const;
    QString sizeLine() const;
    QString accountsLine() const;
    QVariantMap confirmationTexts() const;

    // The row came on screen: the other accounts are read again.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void remove();
    Q_INVOKABLE void cancelPlan();
    Q_INVOKABLE void confirmPlan();
    Q_INVOKABLE void downloadAgain();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void cancelWaiting();

  signals:
    void changed();
    void planChanged();

  private:
    void storeChanged();
    void restartPolling();

    AppleIntelligenceModelStore& store_;
    std::function<void()> afterOperation_;
    bool emphasized_ = false;
    std::optional<AppleIntelligenceRemovalPlan> plan_;
    std::optional<double> pollInterval_;
    QTimer pollTimer_;
    TaskScope tasks_;
    // Last, so it ends before anything the observer reads is destroyed.
    Subscription subscription_;
};

}  // namespace vorlo
