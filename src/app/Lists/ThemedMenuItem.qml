import QtQuick
import QtQuick.Controls
import Glimbrook

// An item of a themed menu: its title, check mark and arrow in the app's text
// colours (a fainter one while it cannot be chosen). The item the keyboard
// and the pointer are on is drawn in the action colour, as a desktop's menus
// draw it, from the moment the menu opens: a hover fill next to the menu's
// own back hardly shows in the dark appearance. Titles often hold a name
// read from disk, so the title is drawn as plain text: the style's label
// guesses at markup.
MenuItem {
    id: item
    palette.windowText: !enabled ? Theme.colors.textTertiary
                                 : highlighted || down ? Theme.colors.onActionPrimary
                                                       : Theme.colors.textPrimary
    palette.light: Theme.colors.actionPrimary
    palette.midlight: Theme.colors.actionPrimaryPressed
    // Chosen, it gives the keyboard back before its menu starts to close,
    // so the focus does not pass by the window on its way back.
    onTriggered: {
        const owner = item.menu as ThemedMenu
        if (owner !== null && item.subMenu === null)
            owner.giveKeyboardBack()
    }

    // Laid out as the style's label is: clear of the check mark on the
    // leading side and of a submenu's arrow on the trailing one.
    contentItem: Text {
        readonly property real arrowPadding: item.subMenu && item.arrow ? item.arrow.width + item.spacing : 0
        readonly property real indicatorPadding: item.checkable && item.indicator ? item.indicator.width + item.spacing : 0
        textFormat: Text.PlainText
        text: item.text
        font: item.font
        color: item.palette.windowText
        leftPadding: item.mirrored ? arrowPadding : indicatorPadding
        rightPadding: item.mirrored ? indicatorPadding : arrowPadding
        LayoutMirroring.enabled: item.mirrored
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
