#pragma once

#include <chrono>
#include <functional>

class QQuickWindow;

namespace vorlo::FirstFrame {

// Runs `work` once on the main thread after `window` has put its first frame
// on screen, so that start-up work it triggers (a large restore published to
// the lists) never holds that frame. A window that is not visible draws no
// frame: then `work` runs on the next turn of the event loop. A visible
// window that never draws (minimized, on no screen) gets it after
// `longestWait` all the same. Nothing runs once the window is gone.
void then(QQuickWindow& window, std::function<void()> work,
          std::chrono::milliseconds longestWait = std::chrono::seconds(2));

}  // namespace vorlo::FirstFrame
