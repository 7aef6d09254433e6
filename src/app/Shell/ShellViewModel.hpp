#pragma once

#include <QtQml/qqmlregistration.h>
#include <QJSValue>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <memory>

#include "core/Screens/Shell/MenuCommandsState.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

class UserDefaults;

// The main menu and the window shell as QML sees them ("Shell"): which
// commands can be chosen, the tab on show, the find action of the focused
// screen, and the requests the menu and other launches make.
class ShellViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app shell")
    Q_PROPERTY(bool settingsEnabled READ settingsEnabled NOTIFY changed)
    Q_PROPERTY(bool uninstallEnabled READ uninstallEnabled NOTIFY changed)
    Q_PROPERTY(bool scanEverythingEnabled READ scanEverythingEnabled NOTIFY changed)
    Q_PROPERTY(bool findEnabled READ findEnabled NOTIFY changed)
    Q_PROPERTY(QVariantList tabItems READ tabItems NOTIFY changed)
    Q_PROPERTY(QString selectedTab READ selectedTab WRITE selectTab NOTIFY selectedTabChanged)
    Q_PROPERTY(QJSValue findAction READ findAction WRITE setFindAction NOTIFY changed)

  public:
    // What the store will publish; held here until the store drives it.
    struct StoreFlags {
        bool isDeleting = false;
        bool isAnotherSheetOpen = false;
        bool isSelfUninstallPresented = false;
        bool isPreparingSelfUninstall = false;
    };

    explicit ShellViewModel(UserDefaults& defaults, QObject* parent = nullptr);

    bool settingsEnabled() const { return state_.settingsEnabled; }
    bool uninstallEnabled() const { return state_.uninstallEnabled; }
    bool scanEverythingEnabled() const { return state_.scanEverythingEnabled; }
    bool findEnabled() const { return state_.findEnabled; }
    QVariantList tabItems() const;
    QString selectedTab() const { return selectedTab_; }
    void selectTab(const QString& tab);
    QJSValue findAction() const { return findAction_; }
    void setFindAction(const QJSValue& action);
    void setStoreFlags(const StoreFlags& flags);

    // The menu's actions; each does nothing while its item is disabled.
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void uninstallApp();
    Q_INVOKABLE void scanEverything();
    Q_INVOKABLE void find();
    Q_INVOKABLE void showTab(const QString& tab);
    Q_INVOKABLE void quit();

    // Routes the arguments of a launch (files, URLs) to what they ask for.
    void handleOpenRequests(const QStringList& arguments);

  signals:
    void changed();
    void selectedTabChanged();
    // Bring the main window forward (opening it when it was closed).
    void revealWindowRequested();
    // A menu command asked for the tab already shown (Ctrl+1 on the
    // Overview): the shell says where the user is instead of doing nothing.
    void shownTabAskedAgain();
    void scanEverythingRequested();
    void selfUninstallRequested();
    void uninstallRequested(const QStringList& paths);
    void removedAppsReviewRequested();
    void quitRequested();

  private:
    void refresh();
    // Shows `tab` for a menu command, or tells the tab shown it was asked again.
    void show(const QString& tab);

    UserDefaults& defaults_;
    StoreFlags flags_;
    MenuCommandsState state_;
    QString selectedTab_ = QStringLiteral("Overview");
    QJSValue findAction_;
    Subscription settingToken_;
};

}  // namespace vorlo
