#pragma once

#include <QObject>

class QAccessibleInterface;
class QQuickItem;

namespace vorlo {

// A screen reader's "press" on a button does what a click does. Qt Quick
// Controls' buttons offer the press action to assistive tools but do nothing
// when it comes, so a screen reader could read a button and not press it.
//
// One watcher serves every button, whatever it is built from (the app's
// button, a toolkit Button, ToolButton, AbstractButton, MenuItem, a check box):
// when the accessibility layer first asks about a button, a watcher goes with
// the button and answers its Accessible.pressAction. The press then takes the
// way a press of Space takes on the keyboard (pressed, released, the next
// checked state of a check box or switch, clicked, a menu item's triggered),
// once and only while the button is enabled. Answering the action is what
// also keeps the toolkit from doing its own default with it, so nothing runs
// twice. A button needs no Accessible.onPressAction of its own; one would run
// a second time.
class PressActionClicksButton : public QObject {
    Q_OBJECT

  public:
    // Watches every button described to assistive tools from now on.
    static void install();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private slots:
    void press();

  private:
    explicit PressActionClicksButton(QQuickItem* button);
    static QAccessibleInterface* watch(const QString& className, QObject* object);
    void listen();
};

}  // namespace vorlo
