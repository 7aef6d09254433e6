import QtQuick
import QtQuick.Controls
import Glimbrook

// What a screen shows while it waits for its queued scan step.
Item {
    id: placeholder
    objectName: "scanStatusPlaceholder"
    property var content: ({})

    Column {
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 12

        Item {
            width: 60
            height: 60
            anchors.horizontalCenter: parent.horizontalCenter
            SymbolIcon {
                visible: placeholder.content.symbol === "magnifyingGlass"
                anchors.centerIn: parent
                symbol: "magnifyingglass"
                size: 38
                color: Theme.colors.textSecondary
            }
            ScanningRing {
                visible: placeholder.content.symbol === "ring"
                anchors.fill: parent
                symbol: placeholder.content.ringSymbol || "magnifyingglass"
            }
            BusyIndicator {
                visible: placeholder.content.symbol === "progress"
                running: visible
                anchors.centerIn: parent
                width: 44
                height: 44
            }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "placeholderTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: placeholder.content.title || ""
            font.family: Theme.fonts.sectionTitle.family
            font.pixelSize: Theme.fonts.sectionTitle.pixelSize
            font.weight: Font.Normal
            color: Theme.colors.textPrimary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            // An empty line (no content yet) has nothing to read.
            Accessible.ignored: text === ""
        }
        Text {
            textFormat: Text.PlainText
            objectName: "placeholderDetail"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: placeholder.content.detail || ""
            font: Theme.fonts.body
            color: Theme.colors.textSecondary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Accessible.ignored: text === ""
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            visible: text !== ""
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: placeholder.content.lastScanLine || ""
            font: Theme.fonts.callout
            color: Theme.colors.textSecondary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Accessible.ignored: text === ""
        }
    }
}
