/*
 * Decides whether a closing window is the last main window and, if so, asks the host to quit one
 * event-loop turn later. `windowWillClose` applies the rule to the state at the time of the
 * notice, then looks again on the next turn before terminating. The host and the flag for the
 * app's own closes sit in one shared state that all functions use.
 */
#include "core/Scheduling/WindowCloseQuitter.hpp"

#include <optional>

#include "core/Utilities/ProcessCaches.hpp"

namespace vorlo::WindowCloseQuitter {
namespace {

struct State {
    std::optional<Host> host;
    bool vorloIsClosing = false;
};

State& state() {
    static State instance;
    return instance;
}

const ProcessCaches::Registration forget("the window-close quitter", [] { state() = State{}; });

constexpr std::string_view mainWindowPrefix = "vorlo.main-";

// Looks for an on-screen main window other than `except`; null leaves no real window out. Without
// a host or a window list the answer is false.
bool anyOnScreenAppWindow(const void* except) {
    const auto& host = state().host;
    if (!host || !host->windows) {
        return false;
    }
    for (const auto& window : host->windows()) {
        if (window.identity != except && isOnScreenAppWindow(window)) {
            return true;
        }
    }
    return false;
}

}  // namespace

void start(Host host) {
    if (state().host) {
        return;
    }
    state().host = std::move(host);
}

bool isStarted() {
    return state().host.has_value();
}

void stop() {
    // Leaves `vorloIsClosing` alone, so a `closeWithoutQuitting` in progress still restores it
    // properly.
    state().host.reset();
}

bool isAppWindow(const WindowInfo& window) {
    return window.hasTitleBar && !window.isPanel && window.identifier.starts_with(mainWindowPrefix);
}

bool isOnScreenAppWindow(const WindowInfo& window) {
    // A minimized window counts although it is not visible, so closing the other main window does
    // not quit while one sits minimized.
    return isAppWindow(window) && !window.isSheet && (window.isVisible || window.isMinimized);
}

bool shouldQuit(bool showsMenuBarIcon, bool closedByVorlo, bool closingIsOnScreenAppWindow,
                bool otherAppWindowOnScreen) {
    return !showsMenuBarIcon && !closedByVorlo && closingIsOnScreenAppWindow &&
           !otherAppWindowOnScreen;
}

bool closeWouldQuit(const WindowInfo& window) {
    const auto& host = state().host;
    const bool showsMenuBarIcon = host && host->showsMenuBarIcon && host->showsMenuBarIcon();
    const bool closedByVorlo = state().vorloIsClosing;
    const bool closing = isOnScreenAppWindow(window);
    // The closing window may still be in the host's list, so it is left out by identity; otherwise
    // it would count as the other window and block the quit.
    const bool other = anyOnScreenAppWindow(window.identity);
    return shouldQuit(showsMenuBarIcon, closedByVorlo, closing, other);
}

void windowWillClose(const WindowInfo& window) {
    if (!state().host || !closeWouldQuit(window)) {
        return;
    }
    state().host->onNextRunloopTurn([] {
        // The host may be gone, or a main window may have opened meanwhile.
        if (!state().host || anyOnScreenAppWindow(nullptr)) {
            return;
        }
        state().host->terminate();
    });
}

void closeWithoutQuitting(const std::function<void()>& close) {
    const bool previous = state().vorloIsClosing;
    state().vorloIsClosing = true;
    close();
    // Restores the earlier value, not false, so a nested call does not end the outer one's
    // protection. Only notices that arrive while `close` runs are covered.
    state().vorloIsClosing = previous;
}

}  // namespace vorlo::WindowCloseQuitter
