#pragma once

#include "app/Shell/DistinctActionsAccessible.hpp"

class QQuickItem;

namespace vorlo {

// What assistive technology sees of any Qt Quick item, as Qt Quick describes
// it (each action once), except that an item that cannot be used (it or what
// holds it is disabled) says so: it is heard as unavailable, not enabled and
// not focusable, and a change either way is announced. Qt Quick of this version
// reports every item as enabled, so a dimmed button would be read as one a
// user can press. Only the item the keyboard is on (or the nearest described
// one around it) holds the focus: not every scope around it, as Qt Quick says.
// An item that starts or stops showing is announced as it
// does (see ShowingStateNotifier). One description serves every control,
// whatever it is built from.
class EnabledStateAccessible : public DistinctActionsAccessible {
  public:
    explicit EnabledStateAccessible(QQuickItem* item);

    // Describes every accessible item from now on.
    static void install();

    QAccessible::State state() const override;

  private:
    static QAccessibleInterface* create(const QString& className, QObject* object);
};

}  // namespace vorlo
