#pragma once

#include <QObject>
#include <QPointer>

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
//
// A control drawn without a toolkit button (an item heard as a button or a
// link whose click a MouseArea filling it takes, such as a search field's
// clear mark) offers the same press and answers nothing of its own: unless it
// declares an Accessible.onPressAction, its watcher clicks that MouseArea,
// at its centre, while both are enabled, so the press runs what the click runs.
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
    // Watches `control`; a press clicks `clickArea` where one is given.
    PressActionClicksButton(QQuickItem* control, QQuickItem* clickArea);
    static QAccessibleInterface* watch(const QString& className, QObject* object);
    static bool watched(QQuickItem* control);
    static void watchClickArea(QQuickItem* control);
    void listen();

    const bool drawnWithClickArea_;
    QPointer<QQuickItem> clickArea_;
};

}  // namespace vorlo
