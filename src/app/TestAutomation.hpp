#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QString>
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
    QQuickItem* visibleItem(const QString& name) const;
    void answer(const QString& text);

    AppShell& shell_;
    QSocketNotifier notifier_;
    QByteArray pending_;
};

}  // namespace vorlo
