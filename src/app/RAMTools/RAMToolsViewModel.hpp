#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>

#include "app/Lists/ScanRowListModel.hpp"
#include "core/Screens/RAMTools/RAMToolsState.hpp"

namespace vorlo {

// The "RAM Booster" sheet as QML sees it ("RAMTools"): the memory figures, the
// running apps (one keyed list), the quit confirmation and the last message.
// While the sheet is shown it looks once a second whether a listed app has
// ended, and then lists the apps again.
class RAMToolsViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    Q_PROPERTY(QVariantList metrics READ metrics NOTIFY changed)
    Q_PROPERTY(QObject* apps READ apps CONSTANT)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString pendingQuitName READ pendingQuitName NOTIFY changed)
    // What a screen reader hears as the focus enters the sheet: the figures,
    // then the last message.
    Q_PROPERTY(QString heardLines READ heardLines NOTIFY changed)

  public:
    explicit RAMToolsViewModel(RAMToolsState::Effects effects, QObject* parent = nullptr);

    QVariantList metrics() const;
    QObject* apps() { return &apps_; }
    QString message() const;
    QString pendingQuitName() const;
    QString heardLines() const;

    RAMToolsState& state() { return state_; }
    // The live effects: the kernel's figures, the desktop's apps and the
    // app's own image caches.
    static RAMToolsState::Effects liveEffects();

    // The sheet appeared, or went away.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void clearCache();
    Q_INVOKABLE void askToQuit(const QString& pid);
    Q_INVOKABLE void requestQuit();
    Q_INVOKABLE void closeQuitDialog();

  signals:
    void changed();
    // A result that appeared without the focus moving to it: the figures a
    // refresh read, the message of a clear or a quit request.
    void resultAppeared(const QString& result);

  private:
    void publish();
    void watchForEndedApps();

    RAMToolsState state_;
    ScanRowListModel apps_;
    QTimer watch_;
};

}  // namespace vorlo
