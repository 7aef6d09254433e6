import QtQuick
import Glimbrook

// A note that a suite brings its own uninstaller, with a button to open it.
Item {
    id: note
    required property var values
    signal openRequested(string path)
    implicitHeight: Math.max(line.implicitHeight, button.implicitHeight) + 8

    Row {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - button.width - 12
        spacing: 8
        SymbolIcon {
            symbol: "info.circle"
            size: 13
            color: Theme.colors.textSecondary
            Accessible.ignored: true
        }
        Text {
            id: line
            textFormat: Text.PlainText
            width: parent.width - 21
            text: note.values.text
            wrapMode: Text.Wrap
            font: Theme.fonts.callout
            color: Theme.colors.textSecondary
        }
    }
    VorloButton {
        id: button
        objectName: "openUninstaller"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        role: "secondary"
        size: "small"
        text: note.values.buttonTitle
        onClicked: note.openRequested(note.values.path)
    }
}
