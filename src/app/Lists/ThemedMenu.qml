import QtQuick
import QtQuick.Controls
import Glimbrook

// A menu drawn in the app's own colours in either appearance, as its other
// pop-ups are: the window's palette does not reach the items a menu makes
// as it opens, so nothing here takes a colour from it.
Menu {
    delegate: ThemedMenuItem {}

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 40
        color: Theme.colors.surfaceRaised
        border.color: Theme.colors.borderSubtle
    }
}
