#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "core/Screens/BrowserCaches/BrowserCachesState.hpp"

namespace vorlo {

// The Browser Caches tab as QML sees it: the browser cards, the button row,
// the confirmation and the result of the last clean.
class BrowserCachesViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    Q_PROPERTY(QVariantList browsers READ browsers NOTIFY changed)
    Q_PROPERTY(bool cleaning READ cleaning NOTIFY changed)
    Q_PROPERTY(bool canSelectAll READ canSelectAll NOTIFY changed)
    Q_PROPERTY(bool canClearSelection READ canClearSelection NOTIFY changed)
    Q_PROPERTY(bool canCleanSelected READ canCleanSelected NOTIFY changed)
    Q_PROPERTY(bool confirming READ confirming NOTIFY changed)
    Q_PROPERTY(QString confirmationTitle READ confirmationTitle CONSTANT)
    Q_PROPERTY(QString confirmationButtonTitle READ confirmationButtonTitle CONSTANT)
    Q_PROPERTY(QString confirmationMessage READ confirmationMessage NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString noBrowsersText READ noBrowsersText CONSTANT)
    Q_PROPERTY(QVariantMap receipt READ receipt NOTIFY changed)
    Q_PROPERTY(bool hasReceipt READ hasReceipt NOTIFY changed)

  public:
    explicit BrowserCachesViewModel(
        BrowserCachesState::Effects effects = BrowserCachesState::Effects::live(),
        QObject* parent = nullptr);

    QVariantList browsers() const;
    bool cleaning() const { return state_.isCleaning(); }
    bool canSelectAll() const { return state_.canSelectAll(); }
    bool canClearSelection() const { return state_.canClearSelection(); }
    bool canCleanSelected() const { return state_.canCleanSelected(); }
    bool confirming() const { return state_.isConfirming(); }
    QString confirmationTitle() const;
    QString confirmationButtonTitle() const;
    QString confirmationMessage() const;
    QString message() const;
    // The receipt sheet's lines ({title, movedBytesLine, ...}); empty while
    // there is none.
    QVariantMap receipt() const;
    bool hasReceipt() const { return state_.receipt().has_value(); }
    BrowserCachesState& state() { return state_; }

    QString noBrowsersText() const {
        return QString::fromStdString(BrowserCachesState::noBrowsersText());
    }

    Q_INVOKABLE void refresh() { state_.refresh(); }
    // The Refresh button: lists again and tells what it lists.
    Q_INVOKABLE void refreshAndTell();
    Q_INVOKABLE void setSelected(const QString& id, bool selected);
    Q_INVOKABLE void selectAll() { state_.selectAll(); }
    Q_INVOKABLE void clearSelection() { state_.clearSelection(); }
    Q_INVOKABLE void reviewSelected() { state_.reviewSelected(); }
    Q_INVOKABLE void review(const QString& id);
    Q_INVOKABLE void cancelConfirmation() { state_.cancelConfirmation(); }
    Q_INVOKABLE void clean() { state_.clean(); }
    Q_INVOKABLE void dismissReceipt() { state_.dismissReceipt(); }

  signals:
    void changed();
    // A result that appeared without the focus moving to it: the browsers a
    // refresh listed.
    void resultAppeared(const QString& result);

  private:
    BrowserCachesState state_;
};

}  // namespace vorlo
