import QtQuick
import QtQuick.Controls
import Glimbrook

// An item of a themed menu: its title, check mark and arrow in the app's text
// colours (a fainter one while it cannot be chosen), on the app's hover and
// pressed fills.
MenuItem {
    palette.windowText: enabled ? Theme.colors.textPrimary : Theme.colors.textTertiary
    palette.light: Theme.colors.fillSecondaryHover
    palette.midlight: Theme.colors.fillSecondaryPressed
}
