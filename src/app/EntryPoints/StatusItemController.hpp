#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSystemTrayIcon>
#include <memory>

#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

class UserDefaults;
class MenuBarViewModel;

// The menu-bar item: a tray icon that opens the menu-bar panel beside it. It
// is shown while "startup.showMenuBarIcon" is on and follows every change of
// that setting; where the desktop has no tray, no item is shown. The panel
// closes when it loses focus, like a popover.
class StatusItemController final : public QObject {
    Q_OBJECT
  public:
    StatusItemController(UserDefaults& defaults, QQmlEngine& engine, MenuBarViewModel& menuBar,
                         QObject* parent = nullptr);
    ~StatusItemController() override;

    bool hasItem() const { return item_ != nullptr; }
    QQuickWindow* panel() const { return panel_; }
    // Opens the panel when closed, closes it when open.
    void toggle();
    // Shows the panel at a point of the screen (below the item, or at the
    // screen's top right without one).
    void openPanel();

  private:
    void update();
    bool ensurePanel();

    UserDefaults& defaults_;
    QQmlEngine& engine_;
    MenuBarViewModel& menuBar_;
    std::unique_ptr<QSystemTrayIcon> item_;
    QPointer<QQuickWindow> panel_;
    Subscription defaultsToken_;
};

}  // namespace vorlo
