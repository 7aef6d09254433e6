import QtQuick
import Glimbrook

// "Glimbrook can't add that folder" with the reason and "OK", over a scrim,
// while there is a message.
Item {
    id: alert
    property string title
    property string message
    signal dismissed()
    visible: message !== ""

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.scrim
        MouseArea { anchors.fill: parent }
    }
    Rectangle {
        anchors.centerIn: parent
        width: 360
        height: column.implicitHeight + 40
        radius: 14
        color: Theme.colors.surfaceRaised
        border.width: 1
        border.color: Theme.colors.borderSubtle
        Accessible.role: Accessible.AlertMessage
        Accessible.name: alert.title

        Column {
            id: column
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 10
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: alert.title
                wrapMode: Text.Wrap
                font: Theme.fonts.headline
                color: Theme.colors.textPrimary
            }
            Text {
                textFormat: Text.PlainText
                objectName: "appFolderAlertMessage"
                width: parent.width
                text: alert.message
                wrapMode: Text.Wrap
                font: Theme.fonts.body
                color: Theme.colors.textSecondary
            }
            VorloButton {
                id: ok
                objectName: "appFolderAlertOK"
                anchors.right: parent.right
                role: "primary"
                text: "OK"
                onClicked: alert.dismissed()
                Keys.onEscapePressed: alert.dismissed()
            }
        }
    }
    onVisibleChanged: if (visible) ok.forceActiveFocus()
}
