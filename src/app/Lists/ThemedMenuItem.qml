import QtQuick
import QtQuick.Controls
import Glimbrook

// An item of a themed menu: its title, check mark and arrow in the app's text
// colours (a fainter one while it cannot be chosen), on the app's hover and
// pressed fills. Up and Down go round the menu's ends; the pointer takes the
// keyboard only once it moves.
MenuItem {
    id: item
    readonly property ThemedMenu themedMenu: item.menu as ThemedMenu

    palette.windowText: enabled ? Theme.colors.textPrimary : Theme.colors.textTertiary
    palette.light: Theme.colors.fillSecondaryHover
    palette.midlight: Theme.colors.fillSecondaryPressed
    hoverEnabled: themedMenu === null || themedMenu.pointerMoved

    Keys.onUpPressed: (event) => event.accepted = item.themedMenu !== null && item.themedMenu.step(-1)
    Keys.onDownPressed: (event) => event.accepted = item.themedMenu !== null && item.themedMenu.step(1)

    HoverHandler {
        enabled: item.themedMenu !== null && !item.themedMenu.pointerMoved
        onPointChanged: item.themedMenu.notePointer(point.scenePosition)
    }
}
