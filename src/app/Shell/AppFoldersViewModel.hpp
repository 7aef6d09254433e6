#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <string>

#include "core/Utilities/BackgroundWork.hpp"
#include "core/Utilities/MainTask.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

class VorloStore;

// The App Uninstaller header's link to its app folders and the popover that
// lists them and adds one.
class AppFoldersViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    Q_PROPERTY(bool isShown READ isShown NOTIFY changed)
    Q_PROPERTY(QString linkText READ linkText NOTIFY changed)
    Q_PROPERTY(QVariantList folders READ folders NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString chooserTitle READ chooserTitle CONSTANT)
    Q_PROPERTY(QString chooserPrompt READ chooserPrompt CONSTANT)
    Q_PROPERTY(QString chooserStartFolder READ chooserStartFolder CONSTANT)

  public:
    explicit AppFoldersViewModel(VorloStore& store, QObject* parent = nullptr);

    bool isShown() const { return isShown_; }
    QString linkText() const { return linkText_; }
    QVariantList folders() const { return folders_; }
    QString message() const { return message_; }
    QString chooserTitle() const;
    QString chooserPrompt() const;
    QString chooserStartFolder() const;

    // The popover opens afresh: no message of an earlier attempt.
    Q_INVOKABLE void popoverOpened();
    Q_INVOKABLE void folderChosen(const QString& path);
    Q_INVOKABLE void openSettings();
    void refresh();

  signals:
    void changed();
    // "Open Settings" closes the popover.
    void closeRequested();

  private:
    MainTask<void> add(std::string path);

    VorloStore& store_;
    bool isShown_ = false;
    QString linkText_;
    QVariantList folders_;
    QString message_;
    Subscription storeToken_;
    BackgroundWork background_;
    TaskScope tasks_;
};

}  // namespace vorlo
