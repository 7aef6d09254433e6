#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

#include "app/Shell/CoalescedRefresh.hpp"
#include "core/Screens/Settings/SettingsTabState.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

// The Settings tab as QML sees it ("Settings"): every stored setting with its
// choices and current value, the Full Disk Access state and its check, and the
// privileged helper's switch. Each choice is written at once through the user
// defaults the rest of the app reads; the tab redraws from them.
class SettingsViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    Q_PROPERTY(QVariantMap largeFileSetting READ largeFileSetting NOTIFY changed)
    Q_PROPERTY(QVariantList preferenceSettings READ preferenceSettings NOTIFY changed)
    Q_PROPERTY(QVariantList toggleSettings READ toggleSettings NOTIFY changed)
    Q_PROPERTY(QVariantList numberSettings READ numberSettings NOTIFY changed)
    // Whether the desktop has Full Disk Access to show a card for.
    Q_PROPERTY(bool offersFullDiskAccess READ offersFullDiskAccess CONSTANT)
    Q_PROPERTY(bool hasFullDiskAccess READ hasFullDiskAccess NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(bool hasHelper READ hasHelper CONSTANT)
    Q_PROPERTY(bool helperEnabled READ helperEnabled NOTIFY changed)
    Q_PROPERTY(bool helperNeedsApproval READ helperNeedsApproval NOTIFY changed)
    // Why switching the helper on failed, with what to do; empty otherwise.
    Q_PROPERTY(QString helperProblem READ helperProblem NOTIFY changed)

  public:
    SettingsViewModel(UserDefaults& defaults, VorloStore& store, SettingsTabState::Stores stores,
                      QObject* parent = nullptr);

    // The large-file minimum size, which the cleaning card shows: {key, title,
    // caption, choices: [{value, label}], selected (-1: none), shown}.
    QVariantMap largeFileSetting() const;
    // Every other choice setting, in order, as above.
    QVariantList preferenceSettings() const;
    // [{key, title, caption, on}]
    QVariantList toggleSettings() const;
    // [{key, title, caption, minimum, maximum, value, shown}]
    QVariantList numberSettings() const;
    bool offersFullDiskAccess() const;
    bool hasFullDiskAccess() const { return state_.hasFullDiskAccess(); }
    bool checking() const { return state_.isChecking(); }
    bool hasHelper() const { return state_.hasHelper(); }
    bool helperEnabled() const { return state_.isHelperEnabled(); }
    bool helperNeedsApproval() const { return state_.helperNeedsApproval(); }
    QString helperProblem() const;

    SettingsTabState& state() { return state_; }

    // The tab was shown: one access check.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void choose(const QString& key, int index);
    Q_INVOKABLE void setToggle(const QString& key, bool on);
    Q_INVOKABLE void setNumber(const QString& key, int value);
    Q_INVOKABLE void checkAccess();
    Q_INVOKABLE void openFullDiskAccessSettings();
    Q_INVOKABLE void setHelperEnabled(bool enabled);
    // Reads the tab again on the next turn of the event loop: for what it
    // shows that no store tells it of (the desktop's tray).
    void refreshLater();

  signals:
    void changed();

  private:
    QVariantMap choiceValues(const SettingsTabState::ChoiceSetting& setting) const;

    SettingsTabState state_;
    CoalescedRefresh refresh_;
    Subscription defaultsToken_;
    Subscription storeToken_;
    Subscription helperToken_;
};

}  // namespace vorlo
