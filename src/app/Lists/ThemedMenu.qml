import QtQuick
import QtQuick.Controls
import Glimbrook

// A menu drawn in the app's own colours in either appearance, as its other
// pop-ups are: the window's palette does not reach the items a menu makes
// as it opens, so nothing here takes a colour from it. It opens on its first
// item that can be chosen, with the keyboard there, so the arrows go on from
// it and a screen reader says where the keyboard is.
Menu {
    id: menu
    delegate: ThemedMenuItem {}

    onOpened: {
        for (let i = 0; i < menu.count; ++i) {
            const entry = menu.itemAt(i)
            if (entry && entry.enabled && entry.visible && !(entry instanceof MenuSeparator)) {
                menu.currentIndex = i
                entry.forceActiveFocus(Qt.PopupFocusReason)
                return
            }
        }
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 40
        color: Theme.colors.surfaceRaised
        border.color: Theme.colors.borderSubtle
    }
}
