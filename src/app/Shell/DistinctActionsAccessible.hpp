#pragma once

#include <QtQuick/private/qaccessiblequickitem_p.h>

class QQuickItem;

namespace vorlo {

// What assistive technology sees of a Qt Quick item, as Qt Quick describes
// it, with each standard action listed once. Qt Quick lists the actions of
// the item's role, then again each one the item answers (a button's press
// that the app answers, a row's toggle), so a screen reader was offered
// "Press" and "Toggle" twice. Running an action is left as Qt Quick does it.
//
// An item scrolled wholly out of a scroll view's viewport (above a list's
// top, under a header the content slides beneath) is reported as offscreen
// and not showing, as a sighted user does not see it; it stays in the tree,
// so a reader's review can still move to it.
//
// An item that is being destroyed is no longer described: it reads as gone
// (not valid, invisible, no texts) with the role it last had. A screen reader
// asks about an item as its removal is announced, and Qt Quick's own answer
// for a control then calls into the parts of the item already destroyed (its
// role comes from the control's class, whose part of the object is gone by
// the time the item hides itself), which crashed the app as a window closed.
class DistinctActionsAccessible : public QAccessibleQuickItem {
  public:
    explicit DistinctActionsAccessible(QQuickItem* item);

    QStringList actionNames() const override;
    bool isValid() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;

  protected:
    // The item's destruction has begun (or it is gone).
    bool beingDestroyed() const;

  private:
    // A Flickable the item lies in shows none of it.
    bool scrolledOutOfView() const;

    mutable QAccessible::Role lastRole_ = QAccessible::Client;
};

}  // namespace vorlo
