#pragma once

#include <QObject>

class QKeyEvent;
class QQuickItem;

namespace vorlo {

// Return (and the keypad's Enter) presses the button that has the keyboard
// focus, as Space does and as on the rest of this desktop. Watching the whole
// application, it sees each key before the focused item and before any
// "Return" shortcut of a sheet: a focused button takes the key, so a sheet's
// default action runs only while no button has the focus. Check boxes,
// switches and other buttons that keep a state, and the rows of lists, keep
// their own keys.
class ReturnPressesButton : public QObject {
    Q_OBJECT

  public:
    explicit ReturnPressesButton(QObject* parent = nullptr) : QObject(parent) {}

    // Watches every key the application delivers from now on.
    static void install();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static bool isReturn(const QKeyEvent& key);
    static QQuickItem* focusedButton(QObject* receiver);
};

}  // namespace vorlo
