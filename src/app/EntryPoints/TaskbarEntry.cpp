/*
 * Asks an X11 window manager to add or remove a window's skip-taskbar state. `setShown` takes the
 * connection from Qt, looks up two atoms by name and sends one client message to the root window.
 * Without an X connection both `canHide` and `setShown` answer false and nothing is sent.
 */
#include "app/EntryPoints/TaskbarEntry.hpp"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <cstring>

namespace vorlo {

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    // The 0 lets the server create an atom it does not know yet, so `XCB_ATOM_NONE` here means
    // that the request itself failed.
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr) {
        return XCB_ATOM_NONE;
    }
    const xcb_atom_t found = reply->atom;
    // xcb allocates the reply with malloc and leaves it to the caller to free.
    std::free(reply);
    return found;
}

// The window manager keeps a shown window's states: it is asked through the
// root window, as EWMH says.
class X11TaskbarEntry final : public TaskbarEntry {
  public:
    bool canHide() const override { return connection() != nullptr; }
    bool setShown(QWindow& window, bool shown) override {
        xcb_connection_t* connection = this->connection();
        if (connection == nullptr || !window.isVisible()) {
            return false;
        }
        const auto id = static_cast<xcb_window_t>(window.winId());
        const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
        const xcb_atom_t skip = atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
        if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) {
            return false;
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        // Zeroed first, so `data32[2]`, the place for a second state to change, stays empty.
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = state;
        event.data.data32[0] = shown ? 0 : 1;  // remove or add
        event.data.data32[1] = skip;
        event.data.data32[3] = 1;  // an application asks
        // The window manager listens on the root window with these masks; that is how the message
        // reaches it.
        xcb_send_event(connection, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection);
        // True means the request was sent. No reply is awaited, so it does not say that the window
        // manager acted on it.
        return true;
    }

  private:
    // The X server the app talks to; none on another window system.
    static xcb_connection_t* connection() {
        auto* x11 = qGuiApp != nullptr
                        ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                        : nullptr;
        return x11 != nullptr ? x11->connection() : nullptr;
    }
};

}  // namespace

TaskbarEntry& TaskbarEntry::live() {
    static X11TaskbarEntry entry;
    return entry;
}

}  // namespace vorlo
