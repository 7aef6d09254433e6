#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

#include "core/EntryPoints/MenuViewModel.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

// The menu-bar panel as QML sees it ("MenuBar"): the menu model's state as
// texts and row states, and the panel's four rows. The age of the last scan
// counts only while the panel is visible.
class MenuBarViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    Q_PROPERTY(StateKind stateKind READ stateKind NOTIFY changed)
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(bool dimmed READ dimmed NOTIFY changed)
    Q_PROPERTY(bool showsAge READ showsAge NOTIFY changed)
    Q_PROPERTY(QString ageText READ ageText NOTIFY ageChanged)
    Q_PROPERTY(bool cleanEnabled READ cleanEnabled NOTIFY changed)
    Q_PROPERTY(bool scanEnabled READ scanEnabled NOTIFY changed)
    Q_PROPERTY(bool panelVisible READ panelVisible NOTIFY panelVisibleChanged)
    Q_PROPERTY(QStringList checkingPhrases READ checkingPhrases CONSTANT)

  public:
    // What the status line shows.
    enum class StateKind { Checking, Clear, Ready, Cleaning, Cleaned };
    Q_ENUM(StateKind)

    struct Actions {
        // "Open Glimbrook": the user opened the window.
        std::function<void()> openApp;
        std::function<void()> quit;
        std::function<std::chrono::system_clock::time_point()> now = std::chrono::system_clock::now;
    };

    MenuBarViewModel(MenuViewModel& model, Actions actions, QObject* parent = nullptr);

    StateKind stateKind() const;
    QString headline() const;
    QString detail() const;
    double fraction() const;
    bool dimmed() const;
    bool showsAge() const;
    QString ageText() const;
    bool cleanEnabled() const;
    bool scanEnabled() const;
    bool panelVisible() const { return model_.isPanelVisible(); }
    QStringList checkingPhrases() const;

    Q_INVOKABLE void clean();
    Q_INVOKABLE void scanNow();
    Q_INVOKABLE void openApp();
    Q_INVOKABLE void quit();
    // The panel became key / was shown or hidden.
    Q_INVOKABLE void panelOpened();
    Q_INVOKABLE void setPanelVisible(bool visible);

  signals:
    void changed();
    void ageChanged();
    void panelVisibleChanged();

  private:
    MenuViewModel& model_;
    Actions actions_;
    Subscription token_;
    QTimer ageTicker_;
};

}  // namespace vorlo
