#pragma once

#include <QtQuick/private/qaccessiblequickitem_p.h>

class QQuickItem;

namespace vorlo {

// What assistive technology sees of a Qt Quick item, as Qt Quick describes
// it, with each standard action listed once. Qt Quick lists the actions of
// the item's role, then again each one the item answers (a button's press
// that the app answers, a row's toggle), so a screen reader was offered
// "Press" and "Toggle" twice. Running an action is left as Qt Quick does it.
class DistinctActionsAccessible : public QAccessibleQuickItem {
  public:
    explicit DistinctActionsAccessible(QQuickItem* item);

    QStringList actionNames() const override;
};

}  // namespace vorlo
