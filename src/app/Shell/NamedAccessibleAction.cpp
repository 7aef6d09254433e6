/*
 * Holds a name and an enabled flag that NamedActionsAccessible reads afresh on each query, so the
 * setters only emit change signals.
 */
#include "app/Shell/NamedAccessibleAction.hpp"

#include "app/Shell/NamedActionsAccessible.hpp"

namespace vorlo {

NamedAccessibleAction::NamedAccessibleAction(QObject* parent) : QObject(parent) {
    NamedActionsAccessible::install();
}

void NamedAccessibleAction::setName(const QString& name) {
    if (name_ != name) {
        name_ = name;
        emit nameChanged();
    }
}

void NamedAccessibleAction::setEnabled(bool enabled) {
    if (enabled_ != enabled) {
        enabled_ = enabled;
        emit enabledChanged();
    }
}

void NamedAccessibleAction::componentComplete() {
    // Without a parent the id looked up is 0 and nothing happens.
    NamedActionsAccessible::describeWithActions(parent());
}

}  // namespace vorlo
