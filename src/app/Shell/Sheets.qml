pragma ComponentBehavior: Bound
import QtQuick
import Glimbrook

// The modal sheets of the main window, one per value the store (or the
// window) presents; closing one clears that value.
Item {
    id: sheets
    required property MainWindowViewModel windowModel
    // The screen the sheets lie over.
    required property Item screen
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

    Repeater {
        model: sheets.windowModel.sheets
        delegate: SheetScreens {
            windowModel: sheets.windowModel
            screen: sheets.screen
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
            lookDeeperModel: sheets.lookDeeperModel
        }
    }
}
