import QtQuick
import Glimbrook

// The body of each sheet the window presents, by sheet name. A sheet
// without an entry shows a blank card that closes on Escape or a click
// outside.
QtObject {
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
    readonly property Component uninstallReview: Component {
        UninstallReviewSheet { viewModel: sheets.uninstallReviewModel }
    }

    readonly property Component removedAppLeftover: Component {
        LeftoverReviewSheet { objectName: "removedAppLeftoverSheet"; viewModel: sheets.removedAppLeftoversModel }
    }

    readonly property Component orphanReview: Component {
        LeftoverReviewSheet { objectName: "orphanReviewSheet"; viewModel: sheets.orphanReviewModel }
    }

    readonly property Component commandLineToolReview: Component {
        CommandLineToolReviewSheet { viewModel: sheets.toolReviewModel }
    }

    readonly property Component deletion: Component {
        DeletionConfirmSheet { viewModel: sheets.deletionSheetModel }
    }

    readonly property Component largeFileDeletion: Component {
        LargeFileDeletionConfirmSheet {
            sheetData: sheets.largeFileSheetsModel.deletion
            onCancelled: sheets.largeFileSheetsModel.cancelDeletion()
            onConfirmed: sheets.largeFileSheetsModel.confirmDeletion()
        }
    }

    readonly property Component duplicateCleanup: Component {
        DuplicateCleanupSheet {
            sheetData: sheets.largeFileSheetsModel.duplicates
            onKeepChosen: (setId, copyId) => sheets.largeFileSheetsModel.keepCopy(setId, copyId)
            onCancelled: sheets.largeFileSheetsModel.cancelDuplicates()
            onConfirmed: sheets.largeFileSheetsModel.confirmDuplicates()
        }
    }

    readonly property Component removeDownload: Component {
        RemoveDownloadConfirmSheet {
            sheetData: sheets.largeFileSheetsModel.download
            onCancelled: sheets.largeFileSheetsModel.cancelDownload()
            onConfirmed: sheets.largeFileSheetsModel.confirmDownload()
        }
    }

    readonly property Component removeDownloadResult: Component {
        RemoveDownloadResultSheet {
            sheetData: sheets.largeFileSheetsModel.downloadResult
            onSecondaryChosen: sheets.largeFileSheetsModel.showFreedInFinder()
            onConfirmed: sheets.largeFileSheetsModel.closeDownloadResult()
        }
    }

    readonly property Component cleanupReceipt: Component {
        CleanupReceiptSheet {
            receipt: sheets.outcomeModel.receipt
            onClosed: sheets.windowModel.dismissSheet("cleanupReceipt")
        }
    }

    readonly property Component lookDeeper: Component {
        LookDeeperSheet { windowModel: sheets.windowModel; factory: sheets.lookDeeperModel }
    }

    readonly property Component ramTools: Component {
        RAMToolsView {
            viewModel: sheets.ramToolsModel
            reduceMotion: sheets.windowModel.reduceMotion
            onClosed: sheets.windowModel.dismissSheet("ramTools")
        }
    }

    // A detection moved to the Trash on the sheets.protectionModel tab.
    readonly property Component protectionReceipt: Component {
        CleanupReceiptSheet {
            receipt: sheets.protectionModel.receipt
            onClosed: sheets.windowModel.dismissSheet("protectionReceipt")
        }
    }

    readonly property Component selfUninstall: Component {
        SelfUninstallSheet {
            viewModel: sheets.selfUninstallModel
            reduceMotion: sheets.windowModel.reduceMotion
        }
    }

    function sheetFor(name) {
        const sheet = sheets[name]
        return sheet instanceof Component ? sheet : null
    }
}
