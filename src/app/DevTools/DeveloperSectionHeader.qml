import QtQuick
import QtQuick.Controls
import Glimbrook

// The title row of the simulator, runtime and project sections: the title,
// the note that simulators and runtimes are deleted for good, and, while
// projects are still being looked for, the search status.
Item {
    id: header
    property string title
    property string note: ""
    property string status: ""
    // The first row of the list takes no space above it.
    property bool isFirst: false

    implicitHeight: row.implicitHeight + (isFirst ? 0 : 16) + 4

    Row {
        id: row
        x: 24
        y: header.isFirst ? 0 : 16
        width: header.width - 48
        spacing: 12

        Text {
            id: titleText
            textFormat: Text.PlainText
            objectName: "sectionTitle"
            text: header.title
            font: Theme.fonts.metadataEmphasis
            color: Theme.colors.textSecondary
            anchors.verticalCenter: parent.verticalCenter
        }
        Item {
            width: Math.max(12, row.width - titleText.width - trailing.width - 24)
            height: 1
        }
        Item {
            id: trailing
            width: noteText.visible ? noteText.implicitWidth : statusRow.implicitWidth
            height: Math.max(noteText.implicitHeight, statusRow.implicitHeight)
            anchors.verticalCenter: parent.verticalCenter
            Text {
                id: noteText
                textFormat: Text.PlainText
                objectName: "sectionNote"
                visible: header.note !== ""
                text: header.note
                font: Theme.fonts.metadata
                color: Theme.colors.textTertiary
                maximumLineCount: 1
                elide: Text.ElideRight
                anchors.verticalCenter: parent.verticalCenter
            }
            Row {
                id: statusRow
                objectName: "projectSearchStatus"
                visible: header.status !== ""
                spacing: 6
                anchors.verticalCenter: parent.verticalCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: header.status
                BusyIndicator {
                    running: statusRow.visible
                    width: 14
                    height: 14
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "projectSearchStatusText"
                    text: header.status
                    font: Theme.numbersFont("metadata")
                    color: Theme.colors.textSecondary
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }
}
