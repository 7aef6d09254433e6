import QtQuick
import Glimbrook

// The menu-bar item's panel: a frameless window holding the panel's content;
// Escape closes it.
Window {
    id: panel
    objectName: "menuBarPanel"
    title: qsTr("Glimbrook Vavez")
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    width: view.width + 12
    height: view.implicitHeight + 12
    color: "transparent"

    required property MenuBarViewModel model

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Theme.colors.surfaceRaised
        border.width: 1
        border.color: Theme.colors.borderSubtle
    }
    MenuBarContentView {
        id: view
        x: 6
        y: 6
        model: panel.model
        Keys.onEscapePressed: panel.hide()
    }
}
