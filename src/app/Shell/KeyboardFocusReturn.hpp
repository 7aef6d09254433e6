#pragma once

#include <QObject>

class QQuickItem;

namespace vorlo {

// A control that had the keyboard from the keyboard (Tab, Backtab, a
// shortcut: it shows its ring) and is disabled meanwhile, as a button is
// while the scan it started runs, gets the keyboard back with that same
// reason as it is enabled again. Qt Quick takes the focus from a control as
// it is disabled and hands it back as it is enabled for no reason at all, so
// the control would hold the keyboard with no ring until Tab came back to
// it. Every control's ring follows its `visualFocus`: watching the whole
// application, this keeps that right for each of them.
class KeyboardFocusReturn : public QObject {
    Q_OBJECT

  public:
    explicit KeyboardFocusReturn(QObject* parent = nullptr) : QObject(parent) {}

    // Watches every focus change the application delivers from now on.
    static void install();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static void holdReason(QQuickItem* item, Qt::FocusReason reason);
    static bool giveReasonBack(QQuickItem* item, Qt::FocusReason reason);
};

}  // namespace vorlo
