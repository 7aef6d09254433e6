import QtQuick
import Glimbrook

// A question over a scrim: a title, a message, "Cancel" and one action.
// Escape, "Cancel" or a click outside closes it without the action. While
// open it holds the keyboard, and gives the focus back on closing.
FocusTrap {
    id: dialog
    property string title: ""
    property string message: ""
    property string actionLabel: ""
    property bool destructive: true
    signal accepted()
    signal closed()

    visible: false
    active: visible
    function open() {
        visible = true
        cancelButton.forceActiveFocus(Qt.TabFocusReason)
    }
    function close() {
        if (!visible) {
            return
        }
        visible = false
        closed()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.scrim
        MouseArea { anchors.fill: parent; onClicked: dialog.close() }
    }
    Rectangle {
        id: card
        objectName: "confirmationCard"
        anchors.centerIn: parent
        width: 380
        height: column.implicitHeight + 40
        radius: 14
        color: Theme.colors.surfaceRaised
        border.width: 1
        border.color: Theme.colors.borderSubtle
        Accessible.role: Accessible.Dialog
        Accessible.name: dialog.title
        // Said with the title as the focus enters, so the question is heard whole.
        Accessible.description: dialog.message
        MouseArea { anchors.fill: parent }
        Keys.onEscapePressed: dialog.close()

        Column {
            id: column
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 10
            Text {
                textFormat: Text.PlainText
                objectName: "confirmationTitle"
                width: parent.width
                wrapMode: Text.WordWrap
                text: dialog.title
                font: Theme.fonts.headline
                color: Theme.colors.textPrimary
            }
            Text {
                textFormat: Text.PlainText
                objectName: "confirmationMessage"
                width: parent.width
                visible: text !== ""
                wrapMode: Text.WrapAnywhere
                text: dialog.message
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                font: Theme.fonts.body
                color: Theme.colors.textSecondary
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                VorloButton {
                    id: cancelButton
                    objectName: "confirmationCancel"
                    text: qsTr("Cancel")
                    Keys.onEscapePressed: dialog.close()
                    onClicked: dialog.close()
                }
                VorloButton {
                    objectName: "confirmationAction"
                    role: dialog.destructive ? "destructive" : "primary"
                    text: dialog.actionLabel
                    Keys.onEscapePressed: dialog.close()
                    onClicked: {
                        dialog.accepted()
                        dialog.close()
                    }
                }
            }
        }
    }
}
