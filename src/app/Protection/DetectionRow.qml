import QtQuick
import Glimbrook

// One detection: its signature over the file's path, and either its move to
// the Trash or the note that it went there.
Item {
    id: row
    property string signature
    property string path
    property bool isMoved: false
    property bool canMove: true
    property bool reduceMotion: false
    signal moveRequested()

    implicitHeight: Math.max(texts.implicitHeight, action.height)

    Column {
        id: texts
        width: parent.width - action.width - 16
        spacing: 2
        anchors.verticalCenter: parent.verticalCenter
        Text {
            textFormat: Text.PlainText
            objectName: "signature"
            width: parent.width
            elide: Text.ElideRight
            text: row.signature
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            font: Theme.fonts.headline
            color: Theme.colors.textPrimary
        }
        TextEdit {
            textFormat: Text.PlainText
            objectName: "path"
            width: parent.width
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            text: row.path
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            font: Theme.fonts.callout
            color: Theme.colors.textSecondary
            selectionColor: Theme.colors.actionPrimary
        }
    }
    Item {
        id: action
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: row.isMoved ? moved.implicitWidth : moveButton.implicitWidth
        height: moveButton.implicitHeight
        Text {
            id: moved
            textFormat: Text.PlainText
            objectName: "movedLabel"
            visible: row.isMoved
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Moved to Trash")
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            font: Theme.fonts.callout
            color: Theme.colors.statusSafeText
        }
        VorloButton {
            id: moveButton
            objectName: "moveToTrash"
            visible: !row.isMoved
            text: qsTr("Move to Trash…")
            enabled: row.canMove
            reduceMotion: row.reduceMotion
            Accessible.description: row.path
            onClicked: row.moveRequested()
        }
    }
}
