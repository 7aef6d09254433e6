import QtQuick
import QtQuick.Controls
import Glimbrook

// A translucent cover with a spinner laid over a list while it is cleaned.
Rectangle {
    id: overlay
    property string message: "Cleaning…"
    color: Qt.rgba(Theme.colors.surfaceBase.r, Theme.colors.surfaceBase.g,
                   Theme.colors.surfaceBase.b, 0.72)
    Accessible.role: Accessible.StaticText
    Accessible.name: message

    MouseArea { anchors.fill: parent; hoverEnabled: true }
    Column {
        anchors.centerIn: parent
        spacing: 12
        BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: overlay.visible }
        Text {
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: overlay.message
            font: Theme.fonts.metadata
            color: Theme.colors.textSecondary
        }
    }
}
