#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>

class QQuickItem;
class QQuickWindow;

namespace vorlo {

class AppShell;

// A test-only remote control, on only when the environment variable
// "GLIMBROOK_AUTOMATION" is set: a driving test process writes one command a
// line to the app's standard input and reads one answer a line from its
// standard output. Commands name the window's items by object name:
//   "wait <name> <ms>"  answers "ok" once the item is visible, else "timeout"
//   "waitgone <name> <ms>"  the same, once no such item is visible
//   "click <name>"      clicks the visible item's centre: "ok" or "missing"
//   "text <name>"       answers "ok " and the item's text, or "missing"
//   "frame <ms>"        answers "ok " and the monotonic clock's time (ns) at
//                       which the main window put its first frame on screen
//                       (waiting for it), else "timeout"
//   "quit"              ends the app
class TestAutomation final : public QObject {
    Q_OBJECT
  public:
    // Nothing unless the environment asks for it.
    static std::unique_ptr<TestAutomation> startIfRequested(AppShell& shell);

    explicit TestAutomation(AppShell& shell);

  private:
    void readCommands();
    void handle(const QString& line);
    void waitFor(const QString& name, int remainingMs, bool shown);
    void waitForFirstFrame(int remainingMs);
    QQuickItem* visibleItem(const QString& name) const;
    void answer(const QString& text);

    AppShell& shell_;
    QSocketNotifier notifier_;
    QByteArray pending_;
    // When the main window's first frame was swapped (0: not yet); set on
    // the render thread.
    std::atomic<std::int64_t> firstFrameNs_{0};
};

}  // namespace vorlo
