#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace vorlo {

// The keys that open the focused item's context menu, as on every desktop:
// the Menu key and Shift+F10 (the "MenuKey" singleton of QML).
class MenuKey : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(MenuKey)
    QML_SINGLETON

  public:
    explicit MenuKey(QObject* parent = nullptr) : QObject(parent) {}

    // Whether a key press (its key and modifiers) asks for the context menu.
    Q_INVOKABLE static bool opensMenu(int key, int modifiers);
};

}  // namespace vorlo
