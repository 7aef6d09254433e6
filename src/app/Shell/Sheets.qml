pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// The modal sheets of the main window, one per value the store (or the
// window) presents; closing one clears that value.
Item {
    id: sheets
    required property MainWindowViewModel windowModel
    required property UninstallReviewSheetViewModel uninstallReviewModel
    required property LeftoverReviewSheetViewModel removedAppLeftoversModel
    required property LeftoverReviewSheetViewModel orphanReviewModel
    required property CommandLineToolReviewSheetViewModel toolReviewModel
    required property DeletionSheetViewModel deletionSheetModel
    required property LargeFileSheetsViewModel largeFileSheetsModel
    required property CleaningOutcomeViewModel outcomeModel
    required property RAMToolsViewModel ramToolsModel
    required property ProtectionViewModel protectionModel
    required property SelfUninstallViewModel selfUninstallModel
    required property LookDeeperFactory lookDeeperModel
    visible: sheets.windowModel.sheets.length > 0

    SheetScreens {
        lookDeeperModel: sheets.lookDeeperModel
        id: screens
        windowModel: sheets.windowModel
        uninstallReviewModel: sheets.uninstallReviewModel
        removedAppLeftoversModel: sheets.removedAppLeftoversModel
        orphanReviewModel: sheets.orphanReviewModel
        toolReviewModel: sheets.toolReviewModel
        deletionSheetModel: sheets.deletionSheetModel
        largeFileSheetsModel: sheets.largeFileSheetsModel
        outcomeModel: sheets.outcomeModel
        ramToolsModel: sheets.ramToolsModel
        protectionModel: sheets.protectionModel
        selfUninstallModel: sheets.selfUninstallModel
    }

    Repeater {
        model: sheets.windowModel.sheets
        delegate: Item {
            id: sheet
            required property string modelData
            readonly property Component body: screens.sheetFor(modelData)
            objectName: "sheet_" + modelData
            anchors.fill: parent
            focus: true

            Loader {
                objectName: "sheetBody_" + sheet.modelData
                anchors.fill: parent
                active: sheet.body !== null
                sourceComponent: sheet.body
            }
            Rectangle {
                visible: sheet.body === null
                anchors.fill: parent
                color: Theme.colors.scrim
                MouseArea {
                    anchors.fill: parent
                    onClicked: sheets.windowModel.dismissSheet(sheet.modelData)
                }
            }
            Rectangle {
                objectName: "sheetCard_" + sheet.modelData
                visible: sheet.body === null
                anchors.centerIn: parent
                width: Math.min(560, parent.width - 80)
                height: Math.min(420, parent.height - 80)
                radius: 14
                color: Theme.colors.surfaceRaised
                border.width: 1
                border.color: Theme.colors.borderSubtle
                // Clicks on the card stay on the card.
                MouseArea { anchors.fill: parent }
            }
            Keys.onEscapePressed: sheets.windowModel.dismissSheet(sheet.modelData)
            Component.onCompleted: if (body === null) forceActiveFocus()
        }
    }
}
