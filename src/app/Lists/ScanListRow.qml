import QtQuick
import Glimbrook

// A compact card row of a finding: its own icon, its name on one line and
// its size, right-aligned in a fixed column so the figures line up.
Item {
    id: row
    // The icon as AdaptiveBrandIconImage takes it: {kind, value, greyscale}.
    property var icon: ({})
    property string title
    property string formattedSize

    implicitHeight: Math.max(52, content.implicitHeight + 24)
    Accessible.role: Accessible.ListItem
    Accessible.name: title + ", " + formattedSize

    Rectangle {
        // The stroke lies on the edge, half of it outside the card.
        anchors.fill: parent
        anchors.margins: -0.5
        radius: 14.5
        color: Theme.colors.fillSecondary
        border.width: 1
        border.color: Theme.colors.borderSubtle
    }

    Row {
        id: content
        x: 12
        width: parent.width - 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        AdaptiveBrandIconImage {
            objectName: "scanListRowIcon"
            anchors.verticalCenter: parent.verticalCenter
            kind: row.icon.kind ?? "symbol"
            identifier: row.icon.value ?? "folder.fill"
            greyscale: row.icon.greyscale ?? false
        }
        Text {
            textFormat: Text.PlainText
            objectName: "scanListRowTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: content.width - 28 - sizeFrame.width - 2 * content.spacing
            text: row.title
            elide: Text.ElideRight
            maximumLineCount: 1
            font: Theme.fonts.rowTitle
            color: Theme.colors.textPrimary
            Accessible.ignored: true
        }
        Item {
            id: sizeFrame
            objectName: "scanListRowSizeFrame"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(92, size.implicitWidth)
            height: Math.max(36, size.implicitHeight)
            Text {
                id: size
                textFormat: Text.PlainText
                objectName: "scanListRowSize"
                anchors.top: parent.top
                anchors.right: parent.right
                text: row.formattedSize
                font: Theme.numbersFont("metadata")
                color: Theme.colors.textSecondary
                Accessible.ignored: true
            }
        }
    }
}
