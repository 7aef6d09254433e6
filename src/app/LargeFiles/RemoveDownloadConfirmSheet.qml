import QtQuick
import QtQuick.Controls
import Glimbrook

// Keeping files only in iCloud: the files whose local copy goes, and the
// selected files that stay.
LargeFileSheetFrame {
    id: sheet
    objectName: "removeDownloadSheet"
    property var sheetData: ({})
    title: sheetData.title || ""
    message: sheetData.message || ""
    footerText: sheetData.footer || ""
    confirmTitle: qsTr("Keep Only in iCloud")
    confirmRole: "primary"
    minimumHeight: 420

    Column {
        anchors.fill: parent
        spacing: 12
        ListView {
            width: parent.width
            height: parent.height - (note.visible ? note.height + 12 : 0)
            clip: true
            spacing: 12
            model: sheet.sheetData.files || []
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            delegate: LargeFileCard {
                required property var modelData
                width: ListView.view.width
                file: modelData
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
