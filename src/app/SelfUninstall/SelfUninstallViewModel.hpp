#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

#include "core/Screens/SelfUninstall/SelfUninstallSheet.hpp"
#include "core/Store/VorloStore.hpp"
#include "core/Utilities/MainTask.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

// The self-uninstall sheet as QML sees it ("SelfUninstall"): it takes the
// store's uninstaller once when the sheet opens and keeps it for the sheet's
// life, re-reads the page on every change of the uninstaller or the store,
// and turns the buttons into the uninstaller's operations.
class SelfUninstallViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(Page page READ page NOTIFY changed)
    Q_PROPERTY(QString heroIcon READ heroIcon NOTIFY changed)
    Q_PROPERTY(QString heroTitle READ heroTitle NOTIFY changed)
    Q_PROPERTY(QString heroSubtitle READ heroSubtitle NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY changed)
    Q_PROPERTY(bool showsDataChoice READ showsDataChoice NOTIFY changed)
    Q_PROPERTY(QString dataChoiceTitle READ dataChoiceTitle NOTIFY changed)
    Q_PROPERTY(bool movesData READ movesData WRITE setMovesData NOTIFY changed)
    Q_PROPERTY(bool dataChoiceEnabled READ dataChoiceEnabled NOTIFY changed)
    Q_PROPERTY(QString otherCopyNote READ otherCopyNote NOTIFY changed)
    Q_PROPERTY(bool showsWaitingForClean READ showsWaitingForClean NOTIFY changed)
    Q_PROPERTY(bool showsFullDiskAccessNote READ showsFullDiskAccessNote NOTIFY changed)
    // Said under the rows when the desktop did not show the login items.
    Q_PROPERTY(QString loginItemsNote READ loginItemsNote NOTIFY changed)
    Q_PROPERTY(QVariantList buttons READ buttons NOTIFY changed)
    Q_PROPERTY(QVariantList leadingButtons READ leadingButtons NOTIFY changed)
    Q_PROPERTY(QVariantList trailingButtons READ trailingButtons NOTIFY changed)
    Q_PROPERTY(QString waitingText READ waitingText CONSTANT)
    Q_PROPERTY(QString fullDiskAccessTitle READ fullDiskAccessTitle CONSTANT)
    Q_PROPERTY(QString fullDiskAccessDetail READ fullDiskAccessDetail CONSTANT)

  public:
    // The sheet's page; Closed while no sheet is open.
    enum class Page { Closed, Reading, Confirm, Working, StepFailed, Done, CouldNotMove };
    Q_ENUM(Page)

    explicit SelfUninstallViewModel(VorloStore& store, QObject* parent = nullptr);
    ~SelfUninstallViewModel() override;

    bool shown() const { return model_ != nullptr; }
    Page page() const;
    QString heroIcon() const;
    QString heroTitle() const;
    QString heroSubtitle() const;
    QVariantList rows() const { return rows_; }
    bool showsProgress() const;
    bool showsDataChoice() const;
    QString dataChoiceTitle() const;
    bool movesData() const;
    void setMovesData(bool moves);
    bool dataChoiceEnabled() const;
    QString otherCopyNote() const;
    bool showsWaitingForClean() const;
    bool showsFullDiskAccessNote() const;
    QString loginItemsNote() const { return loginItemsNote_; }
    QVariantList buttons() const { return buttons_; }
    // The buttons at the sheet's leading end, and the rest, in order.
    QVariantList leadingButtons() const { return leadingButtons_; }
    QVariantList trailingButtons() const { return trailingButtons_; }
    QString waitingText() const;
    QString fullDiskAccessTitle() const;
    QString fullDiskAccessDetail() const;

    // A button of the row, by its name ("cancel", "uninstall", "stop"…).
    Q_INVOKABLE void press(const QString& button);
    // A failed row's fix, by the row's id: shows where its part is
    // registered.
    Q_INVOKABLE void openFix(const QString& rowId);

    // How the quit buttons end the app (the sheet closes first); tests
    // replace it.
    std::function<void(bool openingFullDiskAccess, bool revealingApp,
                       std::function<void()> closeSheet)>
        quit = &SelfUninstallSheet::quit;

  signals:
    void changed();

  private:
    void storeChanged();
    void refresh();
    void close();

    VorloStore& store_;
    std::shared_ptr<SelfUninstaller> model_;
    bool hadFullDiskAccess_ = false;
    // Said under the rows when a fix found nothing to open; it belongs to
    // the page it was said on.
    QString loginItemsNote_;
    std::unique_ptr<SelfUninstallSheet> sheet_;
    QVariantList rows_;
    QVariantList buttons_;
    QVariantList leadingButtons_;
    QVariantList trailingButtons_;
    Subscription storeToken_;
    Subscription modelToken_;
    // Last: its tasks end before the model they run on.
    std::unique_ptr<TaskScope> tasks_;
};

}  // namespace vorlo
