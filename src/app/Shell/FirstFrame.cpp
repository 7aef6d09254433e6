#include "app/Shell/FirstFrame.hpp"

#include <QQuickWindow>
#include <QTimer>
#include <memory>

namespace vorlo::FirstFrame {

void then(QQuickWindow& window, std::function<void()> work, std::chrono::milliseconds longestWait) {
    if (!window.isVisible()) {
        QTimer::singleShot(0, &window, std::move(work));
        return;
    }
    // Shared by the frame's signal and the fallback timer: whichever comes
    // first runs the work, the other finds it gone.
    auto pending = std::make_shared<std::function<void()>>(std::move(work));
    auto runOnce = [pending] {
        if (*pending) {
            auto run = std::move(*pending);
            *pending = nullptr;
            run();
        }
    };
    // Emitted on the render thread: queued to the window's own thread.
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window, runOnce,
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(longestWait, &window, runOnce);
}

}  // namespace vorlo::FirstFrame
