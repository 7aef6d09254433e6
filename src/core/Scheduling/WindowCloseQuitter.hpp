#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vorlo {

// The one rule that quits the app when the user closes its last main window:
// only while the menu-bar (tray) icon is off, and never for a close the app
// makes itself. The app tells it of every window that will close and lets it
// look at the windows on the next turn of the event loop. Main actor.
namespace WindowCloseQuitter {

// What the rule needs to know of a window.
struct WindowInfo {
    // Tells windows apart (the window object's address).
    const void* identity = nullptr;
    std::string identifier;
    bool hasTitleBar = true;
    bool isPanel = false;
    bool isSheet = false;
    bool isVisible = false;
    bool isMinimized = false;
};

// What the app gives it: its windows, the wish to quit (the app's normal quit
// path, which asks while a clean runs), the stored menu-bar setting, and the
// next turn of its event loop.
struct Host {
    std::function<std::vector<WindowInfo>()> windows;
    std::function<void()> terminate;
    std::function<bool()> showsMenuBarIcon;
    std::function<void(std::function<void()>)> onNextRunloopTurn;
};

// Starts the rule once; a second call does nothing.
void start(Host host);
bool isStarted();
// Forgets the host (tests, and an app shell that goes away).
void stop();

// A main window: a title bar, not a panel, its identifier begins "vorlo.main-".
bool isAppWindow(const WindowInfo& window);
bool isOnScreenAppWindow(const WindowInfo& window);

// Whether closing `window` would quit the app.
bool closeWouldQuit(const WindowInfo& window);
// The will-close notice of any window; a close that would quit asks the app
// to quit on the next turn, unless a main window is on screen by then.
void windowWillClose(const WindowInfo& window);
// Runs `close` (which closes a main window) without that close quitting.
void closeWithoutQuitting(const std::function<void()>& close);

// True exactly when the menu-bar icon is off, the app is not closing the
// window itself, the window is an on-screen main window and no other is.
bool shouldQuit(bool showsMenuBarIcon, bool closedByVorlo, bool closingIsOnScreenAppWindow,
                bool otherAppWindowOnScreen);

}  // namespace WindowCloseQuitter

}  // namespace vorlo
