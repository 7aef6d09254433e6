import QtQuick
import Glimbrook

// The segment's empty state: a symbol, a title, a detail and an optional
// button.
Item {
    id: empty
    property var values: ({})
    signal actionRequested()

    Column {
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 12
        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: empty.values.symbol || ""
            size: 38
            color: Theme.colors.textSecondary
            Accessible.ignored: true
        }
        Text {
            textFormat: Text.PlainText
            objectName: "emptyTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: empty.values.title || ""
            wrapMode: Text.Wrap
            font: Qt.font({ family: Theme.fonts.sectionTitle.family, pixelSize: Theme.fonts.sectionTitle.pixelSize })
            color: Theme.colors.textPrimary
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            visible: text !== ""
            horizontalAlignment: Text.AlignHCenter
            text: empty.values.detail || ""
            wrapMode: Text.Wrap
            font: Theme.fonts.body
            color: Theme.colors.textSecondary
        }
        Item { width: 1; height: 8; visible: action.visible }
        VorloButton {
            id: action
            objectName: "emptyAction"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: (empty.values.actionTitle || "") !== ""
            role: "secondary"
            text: empty.values.actionTitle || ""
            symbol: empty.values.actionSymbol || ""
            onClicked: empty.actionRequested()
        }
    }
}
