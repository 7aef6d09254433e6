import QtQuick
import QtQuick.Controls
import Glimbrook

// One file in a Large Files sheet: its symbol, name, folder (with the iCloud
// mark), an optional detail line, and its size.
Rectangle {
    id: card
    property var file: ({})
    // What a screen reader hears of the iCloud mark, and its hover help
    // (none when empty).
    property string iCloudLabel: qsTr("Syncs with iCloud")
    property string iCloudHelp: ""
    width: parent ? parent.width : 400
    height: column.implicitHeight + 24
    radius: 14
    color: Theme.colors.surfaceCard
    border.width: 1
    border.color: Theme.colors.borderSubtle
    Accessible.role: Accessible.ListItem
    Accessible.name: (file.name || "") + ", " + (file.folder || "") + (file.size ? ", " + file.size : "")

    SymbolIcon {
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        symbol: card.file.symbol || "doc"
        size: 16
        color: Theme.colors.textSecondary
    }
    Column {
        id: column
        x: 44
        y: 12
        width: parent.width - 44 - sizeText.width - 24
        spacing: 2
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: card.file.name || ""
            font: Theme.fonts.rowTitle
            color: Theme.colors.textPrimary
            elide: Text.ElideMiddle
        }
        Row {
            width: parent.width
            spacing: 6
            Text {
                textFormat: Text.PlainText
                width: Math.min(implicitWidth, parent.width - 20)
                text: card.file.folder || ""
                font: Theme.fonts.metadata
                color: Theme.colors.textSecondary
                elide: Text.ElideMiddle
            }
            SymbolIcon {
                objectName: "iCloudMark"
                visible: card.file.syncs === true
                symbol: "icloud"
                size: 11
                color: Theme.colors.textSecondary
                Accessible.name: card.iCloudLabel
                Accessible.ignored: !visible
                ToolTip.visible: card.iCloudHelp !== "" && iCloudHover.containsMouse
                ToolTip.text: card.iCloudHelp
                ToolTip.delay: 500
                MouseArea {
                    id: iCloudHover
                    anchors.fill: parent
                    hoverEnabled: card.iCloudHelp !== ""
                    acceptedButtons: Qt.NoButton
                }
            }
        }
        Text {
            textFormat: Text.PlainText
            visible: (card.file.detail || "") !== ""
            width: parent.width
            text: card.file.detail || ""
            font: Theme.fonts.metadata
            color: Theme.colors.textSecondary
            wrapMode: Text.WordWrap
        }
    }
    Text {
        id: sizeText
        textFormat: Text.PlainText
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: card.file.size || ""
        font: Theme.numbersFont("metadataEmphasis")
        color: Theme.colors.textSecondary
    }
}
