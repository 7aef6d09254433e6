#pragma once

#include <QList>

#include "app/Shell/EnabledStateAccessible.hpp"

namespace vorlo {

class NamedAccessibleAction;

// What assistive technology sees of an item that declares named actions
// (`NamedAccessibleAction` children): the item as every item is described (its
// role, texts, states, whether it can be used, value and standard actions),
// with the named actions after the standard ones. Each is asked of the item when it is listed or
// run, so an action that comes, goes or is renamed is heard as it is now.
class NamedActionsAccessible : public EnabledStateAccessible {
  public:
    explicit NamedActionsAccessible(QQuickItem* item);

    // Lets accessibility describe the items that declare named actions.
    static void install();
    // Describes the object (the item an action stands in) anew with its
    // actions, in place of a description made before they were declared.
    static void describeWithActions(QObject* object);

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QString localizedActionName(const QString& name) const override;

  private:
    static QAccessibleInterface* create(const QString& className, QObject* object);
    static QList<NamedAccessibleAction*> declaredActions(const QObject* item);
    QList<NamedAccessibleAction*> enabledActions() const;
};

}  // namespace vorlo
