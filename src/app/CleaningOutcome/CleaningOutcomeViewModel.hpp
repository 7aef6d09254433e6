#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "app/CleaningOutcome/CleaningOutcomeAnimationsValue.hpp"
#include "app/CleaningOutcome/CleaningOutcomeOverlayValue.hpp"
#include "app/Lists/ScanRowListModel.hpp"
#include "app/Shell/CoalescedRefresh.hpp"
#include "core/Screens/CleaningOutcome/CleaningOutcomeState.hpp"
#include "core/Utilities/MainTask.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

class AppEnvironment;
class HelperPreferenceSource;
class MainWindowViewModel;

// The cleaning-outcome overlay as QML sees it ("Outcome"): the live session of
// a manual clean or of an interactive safe cleanup, through its completion
// sequence to its outcome. Everything it shows comes from the overlay's state
// class; it turns that into QML values and passes the buttons on.
class CleaningOutcomeViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    // An overlay is up (a watched clean runs or shows its outcome).
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // The overlay's values; empty while there is none.
    Q_PROPERTY(vorlo::CleaningOutcomeOverlayValue view READ view NOTIFY changed)
    // The failure card's rows, keyed by failure id and updated row by row, so a
    // retry of hundreds of items redraws only the rows it changes.
    Q_PROPERTY(QObject* failureRows READ failureRows CONSTANT)
    // How each value's latest change animates: {curve, duration, damping} by name.
    Q_PROPERTY(vorlo::CleaningOutcomeAnimationsValue animations READ animations NOTIFY changed)
    Q_PROPERTY(QVariantList confettiParticles READ confettiParticles CONSTANT)
    // The lines of the cleanup receipt the window presents, if any.
    Q_PROPERTY(QVariantMap receipt READ receipt NOTIFY changed)
    // The footer's notes under a clean that went to the Trash.
    Q_PROPERTY(QString trashDisclaimer READ trashDisclaimer CONSTANT)
    Q_PROPERTY(QString ownershipWarning READ ownershipWarning CONSTANT)

  public:
    CleaningOutcomeViewModel(AppEnvironment& environment, MainWindowViewModel& window,
                             HelperPreferenceSource& helper, QObject* parent = nullptr);
    ~CleaningOutcomeViewModel() override;

    bool shown() const { return shown_; }
    CleaningOutcomeOverlayValue view() const { return view_; }
    QObject* failureRows() { return &failureRows_; }
    ScanRowListModel& failureRowModel() { return failureRows_; }
    CleaningOutcomeAnimationsValue animations() const;
    QVariantList confettiParticles() const;
    QVariantMap receipt() const;

    // A screen that shows safe cleanups over the window (onboarding) gives
    // their overlay its own done title and action while `active` says so.
    struct SafeCleanupHost {
        std::function<bool()> active;
        std::function<std::string()> doneTitle;
        std::function<void()> done;
    };
    void setSafeCleanupHost(SafeCleanupHost host) { host_ = std::move(host); }

    // The state behind the overlay now (for the tests); none when no session.
    CleaningOutcomeState* state() { return state_.get(); }

    Q_INVOKABLE QString formatBytes(double bytes) const;
    QString trashDisclaimer() const;
    QString ownershipWarning() const;
    Q_INVOKABLE void retry(const QString& failureID);
    Q_INVOKABLE void retryAll();
    Q_INVOKABLE void showInFinder(const QString& failureID);
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void administratorAction();
    Q_INVOKABLE void revealAdministratorItem();
    Q_INVOKABLE void footerAction();
    Q_INVOKABLE void openSupportLink();
    Q_INVOKABLE void done();
    // The overlay has faded out: the last outcome may go.
    Q_INVOKABLE void faded();

  signals:
    void changed();

  private:
    void sync();
    // Every change of the state within one turn of the event loop becomes one
    // recomputed view and one notice.
    void requestPublish();
    void publish();
    CleaningOutcomeOverlayValue makeView(const CleanFailureCard::Card& card) const;
    // Fills in what a screen reader hears of the overlay from what it shows.
    void speak(CleaningOutcomeOverlayValue& v) const;
    // The items of the card's rows, in order; false in `complete` when some
    // changed rows still show their previous item.
    std::vector<ScanRowListModel::RowPointer> rowItems(bool& complete);
    // Drops the items (and stale marks) of rows the card no longer lists.
    void forgetRowsNotIn(const CleanFailureCard::Card& card);
    ScanRowListModel::RowPointer rowItem(const CleanFailureCard::Row& row);
    bool hostShowsSafeCleanup() const;
    void applicationStateChanged(Qt::ApplicationState state);
    std::optional<CleanFailureItem> failureWithID(const QString& id) const;

    AppEnvironment& environment_;
    MainWindowViewModel& window_;
    HelperPreferenceSource& helper_;
    std::shared_ptr<DeletionSession> session_;
    bool isManual_ = false;
    SafeCleanupHost host_;
    bool shown_ = false;
    std::unique_ptr<CleaningOutcomeState> state_;
    Subscription cleaningToken_;
    TaskScope retries_;
    CleaningOutcomeOverlayValue view_;
    ScanRowListModel failureRows_;
    // The card last published, the item built for each of its rows, and the
    // rows whose item no longer shows what their row says.
    CleanFailureCard::Card card_;
    std::map<UUID, ScanRowListModel::RowPointer> rowItems_;
    std::set<UUID> staleRows_;
    // A reason's sentence in this desktop's words: rows share a few of them.
    std::map<std::string, QString> explanations_;
    CoalescedRefresh publishLater_;
};

}  // namespace vorlo
