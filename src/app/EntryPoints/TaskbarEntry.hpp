#pragma once

class QWindow;

namespace vorlo {

// Whether a window has an entry in the desktop's taskbar (what the other
// system calls the app's Dock icon). One small interface, so the rule of when
// it goes is tested against a fake.
class TaskbarEntry {
  public:
    virtual ~TaskbarEntry() = default;
    // Shows or hides the entry of a shown window; false where the desktop
    // cannot be told (or the window is not shown).
    virtual bool setShown(QWindow& window, bool shown) = 0;
    // Whether this window system lets the app hide the entry at all.
    virtual bool canHide() const = 0;

    // X11 window managers (EWMH "_NET_WM_STATE_SKIP_TASKBAR"); elsewhere (a
    // Wayland session) the entry stays and `canHide` says so.
    static TaskbarEntry& live();
};

}  // namespace vorlo
