/*
 * Compares modifiers exactly once the keypad flag is dropped, so Shift+F10 opens the menu but
 * Ctrl+Shift+F10 does not.
 */
#include "app/Lists/MenuKey.hpp"

namespace vorlo {

bool MenuKey::opensMenu(int key, int modifiers) {
    const auto others = Qt::KeyboardModifiers(modifiers) & ~Qt::KeypadModifier;
    if (key == Qt::Key_Menu) {
        return others == Qt::NoModifier;
    }
    return key == Qt::Key_F10 && others == Qt::ShiftModifier;
}

}  // namespace vorlo
