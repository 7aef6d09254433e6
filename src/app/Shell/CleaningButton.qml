import QtQuick
import Glimbrook

// The app's button with the cleaning label: its symbol turns into the
// sweeping activity indicator while `isCleaning` is set.
VorloButton {
    id: control
    property bool isCleaning: false

    contentItem: CleaningButtonLabel {
        title: control.text
        systemImage: control.symbol
        isCleaning: control.isCleaning
        reduceMotion: control.reduceMotion || WindowControls.reduceMotion
        font: control.font
        color: control.foregroundColor
    }
}
