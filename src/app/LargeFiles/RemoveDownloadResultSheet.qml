pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Glimbrook

// What a download removal freed, and what it left on this computer.
LargeFileSheetFrame {
    id: sheet
    objectName: "removeDownloadResultSheet"
    property var sheetData: ({})
    title: sheetData.title || ""
    message: sheetData.message || ""
    showsCancel: false
    confirmTitle: "Done"
    confirmRole: "primary"
    secondaryTitle: (sheetData.removed || []).length > 0 ? qsTr("Show in Finder") : ""
    minimumHeight: 360
    minimumWidth: 560

    Column {
        anchors.fill: parent
        spacing: 12
        ListView {
            width: parent.width
            height: parent.height - (note.visible ? note.height + 12 : 0)
            clip: true
            spacing: 12
            model: (sheet.sheetData.removed || []).concat(
                       (sheet.sheetData.skipped || []).length > 0
                           ? [{ heading: qsTr("Left on this Mac") }].concat(sheet.sheetData.skipped) : [])
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            // A heading, or a file's card.
            delegate: Column {
                id: entry
                required property var modelData
                width: ListView.view.width
                Repeater {
                    model: entry.modelData.heading ? 1 : 0
                    delegate: Text {
                        textFormat: Text.PlainText
                        width: entry.width
                        topPadding: 8
                        text: entry.modelData.heading
                        font.family: Theme.fonts.metadata.family
                        font.pixelSize: Theme.fonts.metadata.pixelSize
                        font.weight: Font.DemiBold
                        font.capitalization: Font.AllUppercase
                        color: Theme.colors.textSecondary
                    }
                }
                Repeater {
                    model: entry.modelData.heading ? 0 : 1
                    delegate: LargeFileCard { width: entry.width; file: entry.modelData; iCloudLabel: qsTr("In iCloud Drive") }
                }
            }
        }
        LargeFileCautionNote {
            id: note
            symbol: "info.circle"
            symbolColor: Theme.colors.textSecondary
            fill: Theme.colors.fillSecondary
            lines: sheet.sheetData.note ? [sheet.sheetData.note] : []
        }
    }
}
