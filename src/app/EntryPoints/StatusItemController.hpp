#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSystemTrayIcon>
#include <memory>

#include "app/EntryPoints/TaskbarEntry.hpp"
#include "platform/Subscription/Subscription.hpp"

namespace vorlo {

class UserDefaults;
class MenuBarViewModel;

// The menu-bar item: a tray icon that opens the menu-bar panel beside it. It
// is shown while "startup.showMenuBarIcon" is on and follows every change of
// that setting; where the desktop has no tray (or while it has none), no
// item is shown. The panel
// closes when it loses focus, like a popover. While the item is shown,
// "startup.hideDockIcon" takes the main window out of the taskbar; without
// the item the window always keeps its entry, so it can be found.
class StatusItemController final : public QObject {
    Q_OBJECT
  public:
    StatusItemController(UserDefaults& defaults, QQmlEngine& engine, MenuBarViewModel& menuBar,
                         QWindow* mainWindow = nullptr,
                         TaskbarEntry& taskbar = TaskbarEntry::live(), QObject* parent = nullptr);
    ~StatusItemController() override;

    bool hasItem() const { return item_ != nullptr; }
    QQuickWindow* panel() const { return panel_; }
    // Opens the panel when closed, closes it when open.
    void toggle();
    // Shows the panel at a point of the screen (below the item, or at the
    // screen's top right without one).
    void openPanel();

    // Whether the main window's taskbar entry is hidden now.
    bool hidesTaskbarEntry() const { return taskbarHidden_; }

    // Shows or drops the item as the setting and the desktop's tray stand now.
    void update();

  private:
    void applyTaskbarEntry();
    bool ensurePanel();

    UserDefaults& defaults_;
    QQmlEngine& engine_;
    MenuBarViewModel& menuBar_;
    std::unique_ptr<QSystemTrayIcon> item_;
    QPointer<QQuickWindow> panel_;
    QPointer<QWindow> mainWindow_;
    TaskbarEntry& taskbar_;
    bool taskbarHidden_ = false;
    // The panel has had the focus since it was last opened.
    bool panelFocused_ = false;
    Subscription defaultsToken_;
};

}  // namespace vorlo
