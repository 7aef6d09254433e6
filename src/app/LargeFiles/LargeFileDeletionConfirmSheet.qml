import QtQuick
import QtQuick.Controls

// Moving the selected large files to the Trash: every file, largest first,
// and the warnings when every copy of a set or an iCloud file is among them.
LargeFileSheetFrame {
    id: sheet
    objectName: "largeFileDeletionSheet"
    property var sheetData: ({})
    title: sheetData.title || ""
    message: sheetData.message || ""
    footerText: sheetData.sizeLine || ""
    confirmTitle: sheetData.confirmTitle || ""
    confirmEnabled: (sheetData.count || 0) > 0

    Column {
        anchors.fill: parent
        spacing: 12
        ListView {
            objectName: "largeFileSheetList"
            width: parent.width
            height: parent.height - (warnings.visible ? warnings.height + 12 : 0)
                    - (iCloud.visible ? iCloud.height + 12 : 0)
            clip: true
            spacing: 12
            model: sheet.sheetData.files || []
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            delegate: LargeFileCard {
                required property var modelData
                width: ListView.view.width
                file: modelData
                iCloudHelp: qsTr("Syncs with iCloud. Trashing it also removes it from your other devices.")
            }
        }
        LargeFileCautionNote {
            id: warnings
            objectName: "allCopiesWarning"
            lines: sheet.sheetData.warnings || []
        }
        LargeFileCautionNote {
            id: iCloud
            objectName: "iCloudWarning"
            lines: sheet.sheetData.iCloudWarning ? [sheet.sheetData.iCloudWarning] : []
        }
    }
}
