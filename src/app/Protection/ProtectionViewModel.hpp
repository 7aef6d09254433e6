#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <string>

#include "app/Lists/ScanRowListModel.hpp"
#include "app/Shell/CoalescedRefresh.hpp"
#include "core/Screens/Protection/ProtectionTabState.hpp"
#include "core/Screens/Shell/ScanTimingLabel.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

class KeyboardReaders;

// The Protection tab as QML sees it ("Protection"): the scan card, the
// detections (one keyed list), the confirmation of a move to the Trash, the
// receipt of a move and the keystroke-monitor check. The rules live in the
// tab's state; this only passes them on.
class ProtectionViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    Q_PROPERTY(QVariantList modes READ modes CONSTANT)
    Q_PROPERTY(QString scanMode READ scanMode WRITE setScanMode NOTIFY changed)
    Q_PROPERTY(QString modeDescription READ modeDescription NOTIFY changed)
    Q_PROPERTY(bool controlsEnabled READ controlsEnabled NOTIFY changed)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY changed)
    Q_PROPERTY(QString progressLabel READ progressLabel NOTIFY changed)
    Q_PROPERTY(bool stopEnabled READ stopEnabled NOTIFY changed)
    Q_PROPERTY(QString currentFile READ currentFile NOTIFY changed)
    Q_PROPERTY(QString timingText READ timingText NOTIFY timingChanged)
    Q_PROPERTY(bool timingComplete READ timingComplete NOTIFY timingChanged)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool hasResults READ hasResults NOTIFY changed)
    Q_PROPERTY(QString locationLine READ locationLine NOTIFY changed)
    Q_PROPERTY(QString countLine READ countLine NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(QObject* detections READ detections CONSTANT)
    Q_PROPERTY(QString removalPath READ removalPath NOTIFY changed)
    Q_PROPERTY(QVariantMap receipt READ receipt NOTIFY changed)
    Q_PROPERTY(QString keyboardResult READ keyboardResult NOTIFY changed)
    // Said by the startup-items button when the desktop showed nothing.
    Q_PROPERTY(QString loginItemsNote READ loginItemsNote NOTIFY changed)
    // Where the folder chooser starts: the user's home folder.
    Q_PROPERTY(QUrl homeFolder READ homeFolder CONSTANT)

  public:
    ProtectionViewModel(ProtectionModel& model, const KeyboardReaders& keyboards,
                        QObject* parent = nullptr);

    // The scan modes as the picker's segments: [{value, label}].
    QVariantList modes() const;
    QString scanMode() const;
    void setScanMode(const QString& mode);
    QString modeDescription() const;
    QUrl homeFolder() const;
    bool controlsEnabled() const { return state_.controlsEnabled(); }
    bool isScanning() const { return model_.isScanning(); }
    QString progressLabel() const;
    bool stopEnabled() const { return state_.stopEnabled(); }
    QString currentFile() const;
    QString timingText() const { return timingText_; }
    bool timingComplete() const { return timingComplete_; }
    QString message() const;
    bool hasResults() const { return results_.has_value(); }
    QString locationLine() const;
    QString countLine() const;
    QString note() const;
    QObject* detections() { return &detections_; }
    QString removalPath() const;
    QVariantMap receipt() const;
    QString keyboardResult() const;

    ProtectionTabState& state() { return state_; }

    Q_INVOKABLE void startScan();
    // A folder the user picked (a local file URL or a path).
    Q_INVOKABLE void scanFolder(const QString& folder);
    Q_INVOKABLE void stopScan();
    Q_INVOKABLE void askToMove(const QString& file);
    Q_INVOKABLE void confirmMove();
    Q_INVOKABLE void closeMoveDialog();
    Q_INVOKABLE void dismissReceipt();
    Q_INVOKABLE void checkKeyboardListeners();
    Q_INVOKABLE void openLoginItems();
    QString loginItemsNote() const { return loginItemsNote_; }

  signals:
    void changed();
    void timingChanged();
    // A result that appeared without the focus moving to it: the message a
    // scan ended or failed to start with, the keyboard check's answer, the
    // startup-items note.
    void resultAppeared(const QString& result);

  private:
    void refresh();
    void tick();

    ProtectionModel& model_;
    const KeyboardReaders& keyboards_;
    ProtectionTabState state_;
    ScanRowListModel detections_;
    std::optional<ProtectionTabState::Results> results_;
    ScanTimingLabel timing_;
    std::optional<std::string> timingIdentity_;
    QString timingText_;
    bool timingComplete_ = false;
    QString loginItemsNote_;
    // The scan message last told, so each new one is told once.
    QString toldMessage_;
    QTimer clock_;
    CoalescedRefresh refreshLater_;
    Subscription modelToken_;
};

}  // namespace vorlo
