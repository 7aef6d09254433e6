#pragma once

#include <QWindow>
#include <functional>
#include <vector>

#include "core/Scheduling/WindowCloseQuitter.hpp"

namespace vorlo {

class AppEnvironment;

// The app's windows as the window-close quitter sees them. A main window
// carries its identifier in the property "windowIdentifier" ("vorlo.main-1").
namespace WindowCloseQuitterHost {

WindowCloseQuitter::WindowInfo describe(const QWindow* window);
std::vector<WindowCloseQuitter::WindowInfo> windows();
// The host over the app's windows and event loop; `terminate` asks the app
// to quit by its normal path. The menu-bar icon counts where it shows: with
// its setting on, on a desktop that has a tray.
WindowCloseQuitter::Host host(std::function<void()> terminate, const AppEnvironment& environment);

}  // namespace WindowCloseQuitterHost

}  // namespace vorlo
