/*
 * Presents Qt's top-level windows and event loop to the window-close quitter as a set of
 * callbacks. host() fills in the callbacks, and its window list comes from windows(), which runs
 * describe() on each top-level window at the time of the call. Nothing is cached, so each answer
 * reflects the windows as they are then.
 */
#include "app/WindowCloseQuitterHost.hpp"

#include <QGuiApplication>
#include <QTimer>

#include "app/AppEnvironment.hpp"

namespace vorlo::WindowCloseQuitterHost {

WindowCloseQuitter::WindowInfo describe(const QWindow* window) {
    WindowCloseQuitter::WindowInfo info;
    info.identity = window;
    // A window without the property gives an empty identifier, since an invalid QVariant converts
    // to an empty string.
    info.identifier = window->property("windowIdentifier").toString().toStdString();
    const Qt::WindowFlags flags = window->flags();
    info.hasTitleBar = !flags.testFlag(Qt::FramelessWindowHint);
    const Qt::WindowType type = window->type();
    info.isPanel = type == Qt::Tool || type == Qt::Popup || type == Qt::ToolTip;
    info.isSheet = type == Qt::Sheet || window->transientParent() != nullptr;
    // Qt still reports a minimized window as visible, so the state is tested too.
    info.isVisible = window->isVisible() && !(window->windowStates() & Qt::WindowMinimized);
    info.isMinimized = window->windowStates().testFlag(Qt::WindowMinimized);
    return info;
}

std::vector<WindowCloseQuitter::WindowInfo> windows() {
    std::vector<WindowCloseQuitter::WindowInfo> all;
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        all.push_back(describe(window));
    }
    return all;
}

WindowCloseQuitter::Host host(std::function<void()> terminate, const AppEnvironment& environment) {
    WindowCloseQuitter::Host host;
    host.windows = windows;
    host.terminate = std::move(terminate);
    // Held by reference and asked at each call: the environment must outlive the host.
    host.showsMenuBarIcon = [&environment] { return environment.showsMenuBarIcon(); };
    host.onNextRunloopTurn = [](std::function<void()> work) {
        QTimer::singleShot(0, qApp, std::move(work));
    };
    return host;
}

}  // namespace vorlo::WindowCloseQuitterHost
