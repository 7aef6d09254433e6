#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>

namespace vorlo {

// The quit guard as QML sees it ("QuitGuard"): every quit request (the menu's
// quit command, a window close that would quit) comes here; while a clean runs
// the user is asked first, otherwise the app quits at once.
class QuitGuardViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    Q_PROPERTY(bool asking READ asking NOTIFY changed)
    Q_PROPERTY(QString messageText READ messageText CONSTANT)
    Q_PROPERTY(QString informativeText READ informativeText CONSTANT)
    Q_PROPERTY(QStringList buttons READ buttons CONSTANT)

  public:
    explicit QuitGuardViewModel(QObject* parent = nullptr);

    bool asking() const { return asking_; }
    QString messageText() const { return messageText_; }
    QString informativeText() const { return informativeText_; }
    QStringList buttons() const { return buttons_; }

    Q_INVOKABLE void requestQuit();
    // The alert's answer: the index of the chosen button; any other value
    // (the alert closed) keeps the app running.
    Q_INVOKABLE void respond(int button);

  signals:
    void changed();
    // The quit goes ahead.
    void quitConfirmed();

  private:
    bool asking_ = false;
    QString messageText_;
    QString informativeText_;
    QStringList buttons_;
};

}  // namespace vorlo
